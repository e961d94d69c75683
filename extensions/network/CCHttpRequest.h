#pragma once
// One HTTP request: method, URL, optional body and header lines, a tag for
// the caller and the callback that receives the answer on the main thread.

#include <cstddef>
#include <string>
#include <vector>

#include "basalt/base/CCObject.h"

namespace basalt {
namespace extension {

class CCHttpClient;
class CCHttpResponse;

enum HttpRequestType {
    kHttpGet = 0,
    kHttpPost = 1,
    kHttpPut = 2,
    kHttpDelete = 3,
    kHttpUnknown = 4,
};

// The completion callback: a member function of the request's target.
typedef void (CCObject::*SEL_HttpResponse)(CCHttpClient* client, CCHttpResponse* response);

class CCHttpRequest : public CCObject
{
public:
    CCHttpRequest();
    // Releases the callback target.
    ~CCHttpRequest() override;

    void setRequestType(HttpRequestType type) { m_eRequestType = type; }
    HttpRequestType getRequestType() const { return m_eRequestType; }

    // A null URL leaves it empty.
    void setUrl(const char* url);
    const char* getUrl() const { return m_sUrl.c_str(); }

    // The body sent by POST and PUT: len bytes from buffer, zero bytes included.
    void setRequestData(const char* buffer, size_t len);
    // The first body byte (null for an empty body).
    char* getRequestData() { return m_vRequestData.empty() ? nullptr : m_vRequestData.data(); }
    size_t getRequestDataSize() const { return m_vRequestData.size(); }

    // A null tag leaves it empty.
    void setTag(const char* tag);
    const char* getTag() const { return m_sTag.c_str(); }

    void setUserData(void* pUserData) { m_pUserData = pUserData; }
    void* getUserData() const { return m_pUserData; }

    // Stores both; a non-null target is retained until the request goes
    // away or another target replaces it.
    void setResponseCallback(CCObject* pTarget, SEL_HttpResponse pSelector);
    CCObject* getTarget() const { return m_pTarget; }

    // Holds the callback member pointer and converts back to it.
    class _prxy
    {
    public:
        explicit _prxy(SEL_HttpResponse cb)
            : _cb(cb)
        {
        }
        operator SEL_HttpResponse() const { return _cb; }

    private:
        SEL_HttpResponse _cb;
    };
    _prxy getSelector() const { return _prxy(m_pSelector); }

    // Each entry is a whole header line, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { m_vHeaders = headers; }
    std::vector<std::string> getHeaders() const { return m_vHeaders; }

protected:
    HttpRequestType m_eRequestType;
    std::string m_sUrl;
    std::vector<char> m_vRequestData;
    std::string m_sTag;
    CCObject* m_pTarget;
    SEL_HttpResponse m_pSelector;
    void* m_pUserData;
    std::vector<std::string> m_vHeaders;
};

}  // namespace extension
}  // namespace basalt

#define httpresponse_selector(_SELECTOR) static_cast<::basalt::extension::SEL_HttpResponse>(&_SELECTOR)

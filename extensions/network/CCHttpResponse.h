#pragma once
// The answer to one CCHttpRequest, handed to its callback on the main thread.

#include <string>
#include <vector>

#include "basalt/base/CCObject.h"

namespace basalt {
namespace extension {

class CCHttpRequest;

class CCHttpResponse : public CCObject
{
public:
    // Retains the request (null is allowed).
    explicit CCHttpResponse(CCHttpRequest* request);
    // Releases the request.
    ~CCHttpResponse() override;

    CCHttpRequest* getHttpRequest() const { return m_pHttpRequest; }

    // True only when the transfer worked and the status was 200.
    bool isSucceed() const { return m_bSucceed; }
    void setSucceed(bool value) { m_bSucceed = value; }

    // The HTTP status, -1 when none was received.
    int getResponseCode() const { return m_nResponseCode; }
    void setResponseCode(int value) { m_nResponseCode = value; }

    // The body and the raw header bytes, as received.
    std::vector<char>* getResponseData() { return &m_vResponseData; }
    std::vector<char>* getResponseHeader() { return &m_vResponseHeader; }

    // What went wrong with a failed transfer; empty otherwise.
    const char* getErrorBuffer() const { return m_sErrorBuffer.c_str(); }
    void setErrorBuffer(const char* value) { m_sErrorBuffer = value ? value : ""; }

protected:
    CCHttpRequest* m_pHttpRequest;
    bool m_bSucceed;
    std::vector<char> m_vResponseData;
    std::vector<char> m_vResponseHeader;
    int m_nResponseCode;
    std::string m_sErrorBuffer;
};

}  // namespace extension
}  // namespace basalt

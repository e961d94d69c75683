/*
 * Stores what one HTTP request needs: the strings and the body are copied in, so a caller may free
 * its buffers at once, while the callback target is kept alive by a reference this object owns and
 * gives back.
 */
#include "extensions/network/CCHttpRequest.h"

namespace basalt {
namespace extension {

CCHttpRequest::CCHttpRequest()
    : m_eRequestType(kHttpUnknown)
    , m_pTarget(nullptr)
    , m_pSelector(nullptr)
    , m_pUserData(nullptr)
{
}

CCHttpRequest::~CCHttpRequest()
{
    if (m_pTarget) {
        m_pTarget->release();
    }
}

void CCHttpRequest::setUrl(const char* url)
{
    m_sUrl = url ? url : "";
}

void CCHttpRequest::setRequestData(const char* buffer, size_t len)
{
    if (!buffer) {
        len = 0;
    }
    // A null buffer makes an empty range here, so it clears any earlier body.
    m_vRequestData.assign(buffer, buffer + len);
}

void CCHttpRequest::setTag(const char* tag)
{
    m_sTag = tag ? tag : "";
}

void CCHttpRequest::setResponseCallback(CCObject* pTarget, SEL_HttpResponse pSelector)
{
    // Retain first: the new target may be the old one.
    if (pTarget) {
        pTarget->retain();
    }
    if (m_pTarget) {
        m_pTarget->release();
    }
    m_pTarget = pTarget;
    m_pSelector = pSelector;
}

}  // namespace extension
}  // namespace basalt

/*
 * Ties an answer to its request by holding a reference, so the request outlives the response; it
 * starts as failed with status -1.
 */
#include "extensions/network/CCHttpResponse.h"

#include "extensions/network/CCHttpRequest.h"

namespace basalt {
namespace extension {

CCHttpResponse::CCHttpResponse(CCHttpRequest* request)
    : m_pHttpRequest(request)
    , m_bSucceed(false)
    , m_nResponseCode(-1)
{
    if (m_pHttpRequest) {
        m_pHttpRequest->retain();
    }
}

CCHttpResponse::~CCHttpResponse()
{
    if (m_pHttpRequest) {
        m_pHttpRequest->release();
    }
}

}  // namespace extension
}  // namespace basalt

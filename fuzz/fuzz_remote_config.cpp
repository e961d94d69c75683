// libFuzzer entry for the remote configuration reply and the table texts:
// the bytes are a reply body for both language codes (a reply is taken
// whole or not at all, and what is taken keeps its forms), then a string
// table's text filled in as a format.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/base/AppConfig.h"
#include "app/base/RemoteSwitches.h"
#include "app/base/SafeText.h"

namespace {

void checkForms()
{
    for (int i = 0; i < 2; ++i) {
        const std::string& id = RemoteSwitches.recommendAppIds[i];
        if (!id.empty() && !isStoreId(id)) abort();
        if (!isBoundedText(RemoteSwitches.recommendAppNames[i], kMaxRemoteNameBytes)) abort();
        if (!isBoundedText(RemoteSwitches.recommendAppNamesZh[i], kMaxRemoteNameBytes)) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    for (int language = 0; language < 2; ++language) {
        resetRemoteSwitches();
        resetAppSettings();
        RemoteSwitches.daytime = static_cast<int>(size & 1);
        applyRemoteConfig(text, size, language);
        checkForms();
    }
    std::string format(text, size);
    format = format.c_str();  // a table text ends at its first NUL
    if (formatWithFloat(format.c_str(), 12.5, 64).size() > 63) abort();
    if (formatWithInt(format.c_str(), -7, 64).size() > 63) abort();
    return 0;
}

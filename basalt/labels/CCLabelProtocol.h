#pragma once
// Nodes that show a text: system-font, character-map and bitmap-font labels.

namespace basalt {

class CCLabelProtocol
{
public:
    virtual void setString(const char* label) = 0;
    virtual const char* getString(void) = 0;

protected:
    ~CCLabelProtocol() {}
};

}  // namespace basalt

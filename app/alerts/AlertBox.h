#pragma once
// A platform alert drawn over the running scene in the app's style: the
// message box's dimmed backdrop and frame, the title in bold, the message
// under it and one button per answer along the bottom (index 0, the cancel
// button, on the left). While shown it takes every touch, so nothing below
// reacts; a pressed button closes the box and then reports its index.

#include <functional>
#include <string>
#include <vector>

#include "app/alerts/ModalLayer.h"

namespace basalt {
class CCLabelTTF;
class CCMenuItem;
}  // namespace basalt

// Above the message boxes (z 200), which an alert may interrupt.
const int kAlertBoxZOrder = 300;
// The tag every alert box has in the scene.
const int kAlertBoxTag = 4201;

class AlertBox : public ModalLayer
{
public:
    // Called with the index of the pressed button, after the box is gone.
    using Answer = std::function<void(int buttonIndex)>;

    // Creates the box and adds it to the running scene; null (with one
    // line) when no scene runs. A box without buttons gets the table's
    // "alertok" caption, so that it can always be closed.
    static AlertBox* show(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                          Answer answer);
    // The alert box shown last over the running scene, or null.
    static AlertBox* topmost();
    // The width the text takes on one line of a message, as the text
    // renderer measures it in the message's font, in the box's points; 0
    // when it cannot be measured.
    static float messageWidth(const std::string& text);
    // The file name cut in its middle (shortenedFileName) so that it and
    // the ':' after it fit one line of a message.
    static std::string fileNameForMessage(const std::string& name);

    // Takes the box off the scene unanswered, for a notice whose reason
    // has gone; nothing when it is not shown.
    void close();

    using ModalLayer::init;
    bool init(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
              Answer answer);

    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    basalt::CCLabelTTF* titleLabel() const { return m_pTitle; }
    basalt::CCLabelTTF* messageLabel() const { return m_pMessage; }
    // The frame's size in the box's points: taller than the least for a
    // message of more lines, up to its limit.
    const basalt::CCSize& frameSize() const { return m_frameSize; }
    // The button items by index (tests press them).
    const std::vector<basalt::CCMenuItem*>& buttons() const { return m_buttons; }

private:
    void pressed(basalt::CCObject* sender);
    // How much taller than the least the message's room (and the frame)
    // is made for the message's lines at full size, within the limit.
    static float extraMessageHeight(basalt::CCLabelTTF* label, const std::string& message,
                                    const basalt::CCSize& oneLine, bool shows);

    std::string m_title;
    std::string m_message;
    basalt::CCLabelTTF* m_pTitle = nullptr;
    basalt::CCLabelTTF* m_pMessage = nullptr;
    basalt::CCSize m_frameSize;
    std::vector<basalt::CCMenuItem*> m_buttons;
    Answer m_answer;
};

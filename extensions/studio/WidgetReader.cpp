#include "extensions/studio/WidgetReader.h"

#include <cstdlib>
#include <cstring>

#include "basalt/director/CCDirector.h"
#include "extensions/GUI/LayoutParameter.h"
#include "extensions/GUI/Widget.h"
#include "extensions/studio/CsbLoader.h"

namespace basalt {
namespace extension {

WidgetReader::WidgetReader()
    : m_fSizePercentX(0.0f)
    , m_fSizePercentY(0.0f)
    , m_fPositionPercentX(0.0f)
    , m_fPositionPercentY(0.0f)
    , m_fWidth(0.0f)
    , m_fHeight(0.0f)
    , m_color(ccc3(255, 255, 255))
    , m_nOpacity(0)
    , m_position(CCPointZero)
    , m_bIsAdaptScreen(false)
    , m_originalAnchorPoint(CCPointZero)
{
}

WidgetReader::~WidgetReader() {}

WidgetReader* WidgetReader::getInstance()
{
    static WidgetReader* instance = new WidgetReader();
    return instance;
}

CCObject* WidgetReader::createInstance()
{
    return getInstance();
}

int WidgetReader::valueToInt(const std::string& value)
{
    return std::atoi(value.c_str());
}

bool WidgetReader::valueToBool(const std::string& value)
{
    return std::atoi(value.c_str()) == 1;
}

float WidgetReader::valueToFloat(const std::string& value)
{
    return (float)std::atof(value.c_str());
}

namespace {

std::string valueOf(CsbNode* node, CsbLoader* loader)
{
    const char* value = node->GetValue(loader);
    return value ? std::string(value) : std::string();
}

std::string nameOf(CsbNode* node, CsbLoader* loader)
{
    const char* name = node->GetName(loader);
    return name ? std::string(name) : std::string();
}

void setNameOrDefault(ui::Widget* widget, const char* name)
{
    widget->setName(name && *name ? name : "default");
}

}  // namespace

void WidgetReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext&)
{
    if (!widget) return;
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();

    if (helper->checkMemberExist(options, "ignoreSize")) {
        widget->ignoreContentAdaptWithSize(helper->getBooleanValue(options, "ignoreSize"));
    }
    widget->setSizeType((ui::SizeType)helper->getIntValue(options, "sizeType"));
    widget->setPositionType((ui::PositionType)helper->getIntValue(options, "positionType"));
    widget->setSizePercent(
        CCPoint(helper->getFloatValue(options, "sizePercentX"), helper->getFloatValue(options, "sizePercentY")));
    widget->setPositionPercent(CCPoint(helper->getFloatValue(options, "positionPercentX"),
                                       helper->getFloatValue(options, "positionPercentY")));
    widget->setSize(CCSize(helper->getFloatValue(options, "width"), helper->getFloatValue(options, "height")));
    widget->setTag(helper->getIntValue(options, "tag"));
    widget->setActionTag(helper->getIntValue(options, "actiontag"));
    widget->setUserObject(TimelineActionData::create(helper->getIntValue(options, "actionTag")));
    widget->setTouchEnabled(helper->getBooleanValue(options, "touchAble"));
    setNameOrDefault(widget, helper->getStringValue(options, "name"));
    widget->setPosition(CCPoint(helper->getFloatValue(options, "x"), helper->getFloatValue(options, "y")));
    widget->setScaleX(helper->getFloatValue(options, "scaleX", 1.0f));
    widget->setScaleY(helper->getFloatValue(options, "scaleY", 1.0f));
    widget->setRotation(helper->getFloatValue(options, "rotation"));
    if (helper->checkMemberExist(options, "visible")) {
        widget->setVisible(helper->getBooleanValue(options, "visible"));
    }
    widget->setZOrder(helper->getIntValue(options, "ZOrder"));

    setLayoutParameterFromJson(widget, options);
}

void WidgetReader::setLayoutParameterFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    if (!helper->checkMemberExist(options, "layoutParameter")) return;
    const rapidjson::Value& parameterDic = helper->getSubDictionary(options, "layoutParameter");
    ui::LayoutParameter* parameter = nullptr;
    switch (helper->getIntValue(parameterDic, "type")) {
    case 1: {
        ui::LinearLayoutParameter* linear = ui::LinearLayoutParameter::create();
        linear->setGravity((ui::LinearGravity)helper->getIntValue(parameterDic, "gravity"));
        parameter = linear;
        break;
    }
    case 2: {
        ui::RelativeLayoutParameter* relative = ui::RelativeLayoutParameter::create();
        const char* relativeName = helper->getStringValue(parameterDic, "relativeName");
        relative->setRelativeName(relativeName ? relativeName : "");
        const char* relativeToName = helper->getStringValue(parameterDic, "relativeToName");
        relative->setRelativeToWidgetName(relativeToName ? relativeToName : "");
        relative->setAlign((ui::RelativeAlign)helper->getIntValue(parameterDic, "align"));
        parameter = relative;
        break;
    }
    default: return;
    }
    parameter->setMargin(ui::Margin(
        helper->getFloatValue(parameterDic, "marginLeft"), helper->getFloatValue(parameterDic, "marginTop"),
        helper->getFloatValue(parameterDic, "marginRight"), helper->getFloatValue(parameterDic, "marginDown")));
    widget->setLayoutParameter(parameter);
}

void WidgetReader::setColorPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    if (!widget) return;
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    widget->setOpacity((GLubyte)helper->getIntValue(options, "opacity", 255));
    if (helper->checkMemberExist(options, "colorR") && helper->checkMemberExist(options, "colorG") &&
        helper->checkMemberExist(options, "colorB")) {
        widget->setColor(ccc3(helper->getIntValue(options, "colorR"), helper->getIntValue(options, "colorG"),
                              helper->getIntValue(options, "colorB")));
    }
    // Without an anchor of its own a plain widget is anchored at its
    // centre and a container at its lower-left corner.
    float anchorDefault = widget->getWidgetType() == ui::WidgetTypeWidget ? 0.5f : 0.0f;
    float anchorX = helper->checkMemberExist(options, "anchorPointX") ? helper->getFloatValue(options, "anchorPointX")
                                                                      : anchorDefault;
    float anchorY = helper->checkMemberExist(options, "anchorPointY") ? helper->getFloatValue(options, "anchorPointY")
                                                                      : anchorDefault;
    widget->setAnchorPoint(CCPoint(anchorX, anchorY));
    widget->setFlipX(helper->getBooleanValue(options, "flipX"));
    widget->setFlipY(helper->getBooleanValue(options, "flipY"));
}

void WidgetReader::setLayoutParameterFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* node)
{
    ui::LinearLayoutParameter* linear = ui::LinearLayoutParameter::create();
    ui::RelativeLayoutParameter* relative = ui::RelativeLayoutParameter::create();
    float left = 0, top = 0, right = 0, bottom = 0;
    int type = -1;
    CsbNode* children = node->GetChildArray(loader);
    int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        std::string key = nameOf(&children[i], loader);
        std::string value = valueOf(&children[i], loader);
        if (key == "type") {
            type = valueToInt(value);
        } else if (key == "gravity") {
            linear->setGravity((ui::LinearGravity)valueToInt(value));
        } else if (key == "relativeName") {
            relative->setRelativeName(value.c_str());
        } else if (key == "relativeToName") {
            relative->setRelativeToWidgetName(value.c_str());
        } else if (key == "align") {
            relative->setAlign((ui::RelativeAlign)valueToInt(value));
        } else if (key == "marginLeft") {
            left = valueToFloat(value);
        } else if (key == "marginTop") {
            top = valueToFloat(value);
        } else if (key == "marginRight") {
            right = valueToFloat(value);
        } else if (key == "marginDown") {
            bottom = valueToFloat(value);
        }
    }
    ui::Margin margin(left, top, right, bottom);
    linear->setMargin(margin);
    relative->setMargin(margin);
    if (type == 2) {
        widget->setLayoutParameter(relative);
    } else if (type == 1) {
        widget->setLayoutParameter(linear);
    }
}

bool WidgetReader::setImmediateAttribute(ui::Widget* widget, CsbLoader* loader, CsbNode* child, const std::string& key,
                                         const std::string& value)
{
    if (key == "ignoreSize") {
        widget->ignoreContentAdaptWithSize(valueToBool(value));
    } else if (key == "sizeType") {
        widget->setSizeType((ui::SizeType)valueToInt(value));
    } else if (key == "positionType") {
        widget->setPositionType((ui::PositionType)valueToInt(value));
    } else if (key == "tag") {
        widget->setTag(valueToInt(value));
    } else if (key == "actiontag") {
        widget->setActionTag(valueToInt(value));
    } else if (key == "touchAble") {
        widget->setTouchEnabled(valueToBool(value));
    } else if (key == "name") {
        setNameOrDefault(widget, value.c_str());
    } else if (key == "scaleX") {
        widget->setScaleX(valueToFloat(value));
    } else if (key == "scaleY") {
        widget->setScaleY(valueToFloat(value));
    } else if (key == "rotation") {
        widget->setRotation(valueToFloat(value));
    } else if (key == "visible") {
        widget->setVisible(valueToBool(value));
    } else if (key == "ZOrder") {
        widget->setZOrder(valueToInt(value));
    } else if (key == "layoutParameter") {
        setLayoutParameterFromBinary(widget, loader, child);
    } else {
        return false;
    }
    return true;
}

void WidgetReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext&)
{
    if (!widget || !loader || !node) return;
    CsbNode* children = node->GetChildArray(loader);
    int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        std::string key = nameOf(&children[i], loader);
        std::string value = valueOf(&children[i], loader);
        if (setImmediateAttribute(widget, loader, &children[i], key, value)) continue;
        // Sizes and positions one coordinate at a time, the other kept.
        if (key == "sizePercentX") {
            widget->setSizePercent(CCPoint(valueToFloat(value), widget->getSizePercent().y));
        } else if (key == "sizePercentY") {
            widget->setSizePercent(CCPoint(widget->getSizePercent().x, valueToFloat(value)));
        } else if (key == "positionPercentX") {
            widget->setPositionPercent(CCPoint(valueToFloat(value), widget->getPositionPercent().y));
        } else if (key == "positionPercentY") {
            widget->setPositionPercent(CCPoint(widget->getPositionPercent().x, valueToFloat(value)));
        } else if (key == "width") {
            widget->setSize(CCSize(valueToFloat(value), widget->getSize().height));
        } else if (key == "height") {
            widget->setSize(CCSize(widget->getSize().width, valueToFloat(value)));
        } else if (key == "x") {
            widget->setPosition(CCPoint(valueToFloat(value), widget->getPosition().y));
        } else if (key == "y") {
            widget->setPosition(CCPoint(widget->getPosition().x, valueToFloat(value)));
        }
    }
}

void WidgetReader::beginSetBasicProperties(ui::Widget* widget)
{
    if (!widget) return;
    // Each widget starts from the defaults: what the widget read before set
    // is not this one's.
    m_fSizePercentX = m_fSizePercentY = 0.0f;
    m_fPositionPercentX = m_fPositionPercentY = 0.0f;
    m_fWidth = m_fHeight = 0.0f;
    m_bIsAdaptScreen = false;
    m_position = widget->getPosition();
    m_color = ccc3(255, 255, 255);
    widget->setColor(m_color);
    m_nOpacity = widget->getOpacity();
    m_originalAnchorPoint = widget->getAnchorPoint();
}

bool WidgetReader::setBasicPropertyFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* child)
{
    if (!widget || !loader || !child) return false;
    std::string key = nameOf(child, loader);
    std::string value = valueOf(child, loader);
    if (setImmediateAttribute(widget, loader, child, key, value)) return true;
    // The rest is staged until endSetBasicProperties.
    if (key == "sizePercentX") {
        m_fSizePercentX = valueToFloat(value);
    } else if (key == "sizePercentY") {
        m_fSizePercentY = valueToFloat(value);
    } else if (key == "positionPercentX") {
        m_fPositionPercentX = valueToFloat(value);
    } else if (key == "positionPercentY") {
        m_fPositionPercentY = valueToFloat(value);
    } else if (key == "adaptScreen") {
        m_bIsAdaptScreen = valueToBool(value);
    } else if (key == "width") {
        m_fWidth = valueToFloat(value);
    } else if (key == "height") {
        m_fHeight = valueToFloat(value);
    } else if (key == "x") {
        m_position.x = valueToFloat(value);
    } else if (key == "y") {
        m_position.y = valueToFloat(value);
    } else if (key == "opacity") {
        m_nOpacity = valueToInt(value);
    } else if (key == "colorR") {
        m_color.r = (GLubyte)valueToInt(value);
    } else if (key == "colorG") {
        m_color.g = (GLubyte)valueToInt(value);
    } else if (key == "colorB") {
        m_color.b = (GLubyte)valueToInt(value);
    } else if (key == "flipX") {
        widget->setFlipX(valueToBool(value));
    } else if (key == "flipY") {
        widget->setFlipY(valueToBool(value));
    } else if (key == "anchorPointX") {
        m_originalAnchorPoint.x = valueToFloat(value);
    } else if (key == "anchorPointY") {
        m_originalAnchorPoint.y = valueToFloat(value);
    } else {
        return false;
    }
    return true;
}

void WidgetReader::endSetBasicProperties(ui::Widget* widget)
{
    if (!widget) return;
    widget->setPositionPercent(CCPoint(m_fPositionPercentX, m_fPositionPercentY));
    widget->setSizePercent(CCPoint(m_fSizePercentX, m_fSizePercentY));
    if (m_bIsAdaptScreen) {
        CCSize screen = CCDirector::sharedDirector()->getWinSize();
        m_fWidth = screen.width;
        m_fHeight = screen.height;
    }
    widget->setOpacity((GLubyte)m_nOpacity);
    widget->setColor(m_color);
    widget->setSize(CCSize(m_fWidth, m_fHeight));
    widget->setAnchorPoint(m_originalAnchorPoint);
    widget->setPosition(m_position);
}

std::string WidgetReader::resourcePath(CsbLoader* loader, CsbNode* node, int resourceType, const std::string& folder)
{
    if (!loader || !node || node->GetChildNum() < 1) return std::string();
    std::string path = valueOf(&node->GetChildArray(loader)[0], loader);
    if (path.size() < 3) return std::string();
    switch (resourceType) {
    case 0: return folder + path;
    case 1: return path;
    default: return std::string();
    }
}

void WidgetReader::readStagedChildren(ui::Widget* widget, CsbLoader* loader, CsbNode* node,
                                      const std::function<void(CsbNode*, const std::string&, const std::string&)>& own)
{
    forEachChild(loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        if (!setBasicPropertyFromBinary(widget, loader, child)) own(child, key, value);
    });
}

void WidgetReader::forEachChild(CsbLoader* loader, CsbNode* node,
                                const std::function<void(CsbNode*, const std::string&, const std::string&)>& visit)
{
    if (!loader || !node) return;
    CsbNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) visit(&children[i], nameOf(&children[i], loader), valueOf(&children[i], loader));
}

std::string WidgetReader::nodeName(CsbNode* node, CsbLoader* loader)
{
    return nameOf(node, loader);
}

std::string WidgetReader::nodeValue(CsbNode* node, CsbLoader* loader)
{
    return valueOf(node, loader);
}

bool WidgetReader::jsonResource(const rapidjson::Value& options, const char* key, const std::string& directory,
                                std::string* name, int* type)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const rapidjson::Value& reference = helper->getSubDictionary(options, key);
    *type = helper->getIntValue(reference, "resourceType");
    const char* path = helper->getStringValue(reference, "path");
    if (!path || !*path) return false;
    switch (*type) {
    case 0: *name = directory + path; return true;
    case 1: *name = path; return true;
    default: return false;
    }
}

bool WidgetReader::binaryResource(CsbLoader* loader, CsbNode* reference, const std::string& folder, std::string* name,
                                  int* type)
{
    if (!loader || !reference || reference->GetChildNum() < 3) return false;
    *type = valueToInt(valueOf(&reference->GetChildArray(loader)[2], loader));
    *name = resourcePath(loader, reference, *type, folder);
    return (*type == 0 || *type == 1) && !name->empty();
}

namespace {
// Beyond this a glyph's bitmap would be larger than any screen.
const int kMaxFontSize = 512;
}  // namespace

int WidgetReader::clampFontSize(int size)
{
    return size < 0 ? 0 : (size > kMaxFontSize ? kMaxFontSize : size);
}

float WidgetReader::clampFontSize(float size)
{
    if (!(size >= 0.0f)) return 0.0f;  // negative or not a number
    return size > kMaxFontSize ? (float)kMaxFontSize : size;
}

int WidgetReader::clampNonNegative(int value)
{
    return value < 0 ? 0 : value;
}

int WidgetReader::truncateToInt(float value)
{
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return 2147483520;
    if (value <= -2147483520.0f) return -2147483520;
    return (int)value;
}

TimelineActionData::TimelineActionData()
    : m_actionTag(0)
{
}

TimelineActionData* TimelineActionData::create(int actionTag)
{
    TimelineActionData* data = new TimelineActionData();
    if (data->init(actionTag)) {
        data->autorelease();
        return data;
    }
    delete data;
    return nullptr;
}

bool TimelineActionData::init(int actionTag)
{
    m_actionTag = actionTag;
    return true;
}

}  // namespace extension
}  // namespace basalt

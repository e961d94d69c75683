#include "extensions/studio/WidgetReader.h"

#include <cstdlib>
#include <cstring>
#include <limits>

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

namespace {

std::string nameOf(CsbNode* node, CsbLoader* loader)
{
    const char* name = node->GetName(loader);
    return name ? std::string(name) : std::string();
}

GLubyte low8(int value)
{
    return (GLubyte)(value & 0xff);
}

// A layout parameter's keys, attached once all are read.
struct ParameterStage
{
    int type = 0;
    int gravity = 0;
    std::string relativeName;
    std::string relativeToName;
    int align = 0;
    float margin[4] = {0, 0, 0, 0};  // left, top, right, down
};

typedef PropertyType T;
typedef Property<ui::Widget, ParameterStage> ParameterProperty;

template <int Side> void readMargin(ui::Widget*, ParameterStage& s, const PropertyValue& v)
{
    s.margin[Side] = v.number;
}

const ParameterProperty kParameterKeys[] = {
    {"type", T::Integer, 0, nullptr, [](ui::Widget*, ParameterStage& s, const PropertyValue& v) { s.type = v.integer; },
     0},
    {"gravity", T::Integer, 0, nullptr,
     [](ui::Widget*, ParameterStage& s, const PropertyValue& v) { s.gravity = v.integer; }, 0},
    {"relativeName", T::Text, 0, nullptr,
     [](ui::Widget*, ParameterStage& s, const PropertyValue& v) { s.relativeName = v.text; }, 0},
    {"relativeToName", T::Text, 0, nullptr,
     [](ui::Widget*, ParameterStage& s, const PropertyValue& v) { s.relativeToName = v.text; }, 0},
    {"align", T::Integer, 0, nullptr,
     [](ui::Widget*, ParameterStage& s, const PropertyValue& v) { s.align = v.integer; }, 0},
    {"marginLeft", T::Number, 0, nullptr, &readMargin<0>, 0},
    {"marginTop", T::Number, 0, nullptr, &readMargin<1>, 0},
    {"marginRight", T::Number, 0, nullptr, &readMargin<2>, 0},
    {"marginDown", T::Number, 0, nullptr, &readMargin<3>, 0},
};

// The parameter of the type (1 linear, 2 relative; none for another).
void attachParameter(ui::Widget* widget, const ParameterStage& s)
{
    ui::LayoutParameter* parameter = nullptr;
    if (s.type == 1) {
        ui::LinearLayoutParameter* linear = ui::LinearLayoutParameter::create();
        linear->setGravity((ui::LinearGravity)s.gravity);
        parameter = linear;
    } else if (s.type == 2) {
        ui::RelativeLayoutParameter* relative = ui::RelativeLayoutParameter::create();
        relative->setRelativeName(s.relativeName.c_str());
        relative->setRelativeToWidgetName(s.relativeToName.c_str());
        relative->setAlign((ui::RelativeAlign)s.align);
        parameter = relative;
    } else {
        return;
    }
    parameter->setMargin(ui::Margin(s.margin[0], s.margin[1], s.margin[2], s.margin[3]));
    widget->setLayoutParameter(parameter);
}

}  // namespace

// ------------------------------------------------------ the common keys

struct WidgetReader::Common
{
    enum Form {
        // JSON: a pair (percentages, size, position, anchor) is set once its
        // second coordinate is read, the colour once its last component is.
        Json,
        // ".csb" read directly: a pair's coordinate is set as it comes, the
        // other kept.
        CsbDirect,
        // ".csb" staged: pairs, opacity, colour and the window's size wait
        // in the reader's members until endSetBasicProperties.
        CsbStaged
    };
    enum Pair {
        SizePercent,
        PositionPercent,
        Size,
        Position,
        Anchor
    };

    Common(Form readForm, JsonForm jsonForm, WidgetReader* csbReader)
        : form(readForm)
        , json(jsonForm)
        , reader(csbReader)
    {
    }

    Form form;
    JsonForm json;
    WidgetReader* reader;                       // the ".csb" forms' reader
    const rapidjson::Value* options = nullptr;  // JSON: for the layout parameter
    CsbLoader* loader = nullptr;                // ".csb": the child being read
    CsbNode* child = nullptr;
    float first = 0;                        // JSON: a pair's first coordinate
    ccColor3B color = ccc3(255, 255, 255);  // JSON: the colour being read
    int colorsGiven = 0;

    static const Property<ui::Widget, Common> kKeys[];

    // One ".csb" child, unless its entry has a difference in skip.
    bool readCsb(ui::Widget* widget, CsbLoader* csb, CsbNode* node, const std::string& name, const std::string& text,
                 unsigned skip);

    static CCPoint pairOf(ui::Widget* w, Pair pair)
    {
        switch (pair) {
        case SizePercent: return w->getSizePercent();
        case PositionPercent: return w->getPositionPercent();
        case Size: return CCPoint(w->getSize().width, w->getSize().height);
        case Position: return w->getPosition();
        case Anchor: break;
        }
        return w->getAnchorPoint();
    }

    static void setPair(ui::Widget* w, Pair pair, const CCPoint& p)
    {
        switch (pair) {
        case SizePercent: w->setSizePercent(p); return;
        case PositionPercent: w->setPositionPercent(p); return;
        case Size: w->setSize(CCSize(p.x, p.y)); return;
        case Position: w->setPosition(p); return;
        case Anchor: w->setAnchorPoint(p); return;
        }
    }

    float& staged(Pair pair, int axis)
    {
        WidgetReader& r = *reader;
        switch (pair) {
        case SizePercent: return axis ? r.m_fSizePercentY : r.m_fSizePercentX;
        case PositionPercent: return axis ? r.m_fPositionPercentY : r.m_fPositionPercentX;
        case Size: return axis ? r.m_fHeight : r.m_fWidth;
        case Position: return axis ? r.m_position.y : r.m_position.x;
        case Anchor: break;
        }
        return axis ? r.m_originalAnchorPoint.y : r.m_originalAnchorPoint.x;
    }

    void readCoordinate(ui::Widget* w, Pair pair, int axis, float value)
    {
        switch (form) {
        case CsbStaged: staged(pair, axis) = value; return;
        case CsbDirect: {
            CCPoint point = pairOf(w, pair);
            (axis ? point.y : point.x) = value;
            setPair(w, pair, point);
            return;
        }
        case Json:
            if (axis == 0) {
                first = value;
            } else {
                setPair(w, pair, CCPoint(first, value));
            }
            return;
        }
    }

    template <Pair P, int Axis> static void coordinate(ui::Widget* w, Common& s, const PropertyValue& v)
    {
        s.readCoordinate(w, P, Axis, v.number);
    }

    // JSON: without a number of its own a plain widget is anchored at its
    // centre, a container at its lower-left corner (the current form reads
    // a given key that is no number as 0).
    template <int Axis> static void anchor(ui::Widget* w, Common& s, const PropertyValue& v)
    {
        const bool number = v.given && v.number == v.number;
        const float fallback = w->getWidgetType() == ui::WidgetTypeWidget ? 0.5f : 0.0f;
        s.readCoordinate(w, Anchor, Axis, s.form != Json || number ? v.number : fallback);
    }

    // The current JSON form sets the colour only when all three components
    // are given; the per-class operations and older files take 255 for a
    // missing one.
    template <int Component> static void colour(ui::Widget* w, Common& s, const PropertyValue& v)
    {
        ccColor3B& color = s.form == CsbStaged ? s.reader->m_color : s.color;
        GLubyte* const components[] = {&color.r, &color.g, &color.b};
        *components[Component] = low8(v.integer);
        s.colorsGiven += v.given;
        if (Component == 2 && s.form == Json && (s.json != JsonForm::Current || s.colorsGiven == 3))
            w->setColor(s.color);
    }

    // Without a name a widget is "default"; so too with an empty one, which
    // the per-class operations and older files keep.
    static void name(ui::Widget* w, Common& s, const PropertyValue& v)
    {
        const bool keepsEmpty = s.form == Json && s.json != JsonForm::Current;
        w->setName(v.given && (keepsEmpty || !v.text.empty()) ? v.text.c_str() : "default");
    }
};

namespace {
const float kNoNumber = std::numeric_limits<float>::quiet_NaN();
}  // namespace

const Property<ui::Widget, WidgetReader::Common> WidgetReader::Common::kKeys[] = {
    {"ignoreSize", T::Flag, 0, nullptr,
     [](ui::Widget* w, Common&, const PropertyValue& v) { w->ignoreContentAdaptWithSize(v.flag); },
     kOnlyWhenGiven | kOnlyWhenGivenInCurrent},
    {"sizeType", T::Integer, 0, nullptr,
     [](ui::Widget* w, Common&, const PropertyValue& v) { w->setSizeType((ui::SizeType)v.integer); }, kNotInOlder},
    {"positionType", T::Integer, 0, nullptr,
     [](ui::Widget* w, Common&, const PropertyValue& v) { w->setPositionType((ui::PositionType)v.integer); },
     kNotInOlder},
    {"sizePercentX", T::Number, 0, nullptr, &coordinate<SizePercent, 0>, kNotInOlder | kCsbStaged},
    {"sizePercentY", T::Number, 0, nullptr, &coordinate<SizePercent, 1>, kNotInOlder | kCsbStaged},
    {"positionPercentX", T::Number, 0, nullptr, &coordinate<PositionPercent, 0>, kNotInOlder | kCsbStaged},
    {"positionPercentY", T::Number, 0, nullptr, &coordinate<PositionPercent, 1>, kNotInOlder | kCsbStaged},
    // The per-class operations leave the size to the containers' own.
    {"width", T::Number, 0, nullptr, &coordinate<Size, 0>, kNotInOperations | kCsbStaged},
    {"height", T::Number, 0, nullptr, &coordinate<Size, 1>, kNotInOperations | kCsbStaged},
    // The window's size for the widget's: the staged ".csb" form reads it
    // here, JSON with the containers' keys.
    {"adaptScreen", T::Flag, 0, nullptr,
     [](ui::Widget*, Common& s, const PropertyValue& v) { s.reader->m_bIsAdaptScreen = v.flag; },
     kNotInCurrent | kNotInOperations | kNotInOlder | kCsbStaged | kNotInDirectCsb},
    {"tag", T::Integer, 0, nullptr, [](ui::Widget* w, Common&, const PropertyValue& v) { w->setTag(v.integer); }, 0},
    {"actiontag", T::Integer, 0, nullptr,
     [](ui::Widget* w, Common&, const PropertyValue& v) { w->setActionTag(v.integer); }, 0},
    // The timeline's tag, carried as the widget's user object.
    {"actionTag", T::Integer, 0, nullptr,
     [](ui::Widget* w, Common&, const PropertyValue& v) { w->setUserObject(TimelineActionData::create(v.integer)); },
     kNotInOperations | kNotInOlder | kNotInCsb},
    {"touchAble", T::Flag, 0, nullptr,
     [](ui::Widget* w, Common&, const PropertyValue& v) { w->setTouchEnabled(v.flag); }, 0},
    {"name", T::Text, 0, "default", &name, kEmptyWhenAbsent},
    {"x", T::Number, 0, nullptr, &coordinate<Position, 0>, kCsbStaged},
    {"y", T::Number, 0, nullptr, &coordinate<Position, 1>, kCsbStaged},
    {"scaleX", T::Number, 0, "1", [](ui::Widget* w, Common&, const PropertyValue& v) { w->setScaleX(v.number); },
     kOnlyWhenGiven},
    {"scaleY", T::Number, 0, "1", [](ui::Widget* w, Common&, const PropertyValue& v) { w->setScaleY(v.number); },
     kOnlyWhenGiven},
    {"rotation", T::Number, 0, nullptr,
     [](ui::Widget* w, Common&, const PropertyValue& v) { w->setRotation(v.number); }, kOnlyWhenGiven},
    {"visible", T::Flag, 0, nullptr, [](ui::Widget* w, Common&, const PropertyValue& v) { w->setVisible(v.flag); },
     kOnlyWhenGiven | kOnlyWhenGivenInCurrent},
    {"ZOrder", T::Integer, 0, nullptr, [](ui::Widget* w, Common&, const PropertyValue& v) { w->setZOrder(v.integer); },
     0},
    {"layoutParameter", T::Flag, 0, nullptr,
     [](ui::Widget* w, Common& s, const PropertyValue&) {
         if (s.form == Json) {
             setLayoutParameterFromJson(w, *s.options);
         } else {
             s.reader->setLayoutParameterFromBinary(w, s.loader, s.child);
         }
     },
     kNotInOlder},
    // After the class's own keys in JSON.
    {"opacity", T::Integer, 0, "255",
     [](ui::Widget* w, Common& s, const PropertyValue& v) {
         if (s.form == CsbStaged) {
             s.reader->m_nOpacity = v.integer;
         } else {
             w->setOpacity(low8(v.integer));
         }
     },
     kOnlyWhenGiven | kAfterOwnKeys | kCsbStaged | kNotInDirectCsb},
    // The current form reads a given component that is no integer as 0.
    {"colorR", T::Integer, 255, "0", &colour<0>, kAfterOwnKeys | kCsbStaged | kNotInDirectCsb},
    {"colorG", T::Integer, 255, "0", &colour<1>, kAfterOwnKeys | kCsbStaged | kNotInDirectCsb},
    {"colorB", T::Integer, 255, "0", &colour<2>, kAfterOwnKeys | kCsbStaged | kNotInDirectCsb},
    {"anchorPointX", T::Number, kNoNumber, "0", &anchor<0>, kAfterOwnKeys | kCsbStaged | kNotInDirectCsb},
    {"anchorPointY", T::Number, kNoNumber, "0", &anchor<1>, kAfterOwnKeys | kCsbStaged | kNotInDirectCsb},
    {"flipX", T::Flag, 0, nullptr, [](ui::Widget* w, Common&, const PropertyValue& v) { w->setFlipX(v.flag); },
     kAfterOwnKeys | kNotInDirectCsb},
    {"flipY", T::Flag, 0, nullptr, [](ui::Widget* w, Common&, const PropertyValue& v) { w->setFlipY(v.flag); },
     kAfterOwnKeys | kNotInDirectCsb},
};

bool WidgetReader::Common::readCsb(ui::Widget* widget, CsbLoader* csb, CsbNode* node, const std::string& name,
                                   const std::string& text, unsigned skip)
{
    loader = csb;
    child = node;
    return readCsbPropertyUnless(widget, *this, kKeys, skip, csb, node, name, text);
}

void WidgetReader::readCommonJson(ui::Widget* widget, const rapidjson::Value& options, JsonForm form)
{
    if (!widget) return;
    Common stage(Common::Json, form, nullptr);
    stage.options = &options;
    readJsonPart(widget, stage, Common::kKeys, options, form, false);
}

void WidgetReader::readColourJson(ui::Widget* widget, const rapidjson::Value& options, JsonForm form)
{
    if (!widget) return;
    Common stage(Common::Json, form, nullptr);
    readJsonPart(widget, stage, Common::kKeys, options, form, true);
}

void WidgetReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext&)
{
    readCommonJson(widget, options, JsonForm::Current);
}

void WidgetReader::setColorPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    readColourJson(widget, options, JsonForm::Current);
}

void WidgetReader::setLayoutParameterFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    if (!helper->checkMemberExist(options, "layoutParameter")) return;
    ParameterStage stage;
    readJsonProperties(widget, stage, kParameterKeys, helper->getSubDictionary(options, "layoutParameter"),
                       JsonForm::Current, std::string());
    attachParameter(widget, stage);
}

void WidgetReader::setLayoutParameterFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* node)
{
    ParameterStage stage;
    forEachChild(loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        readCsbProperty(widget, stage, kParameterKeys, loader, child, key, value, std::string());
    });
    attachParameter(widget, stage);
}

void WidgetReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext&)
{
    if (!widget || !loader || !node) return;
    Common stage(Common::CsbDirect, JsonForm::Current, this);
    forEachChild(loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        stage.readCsb(widget, loader, child, key, value, kNotInDirectCsb);
    });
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
    Common stage(Common::CsbStaged, JsonForm::Current, this);
    return stage.readCsb(widget, loader, child, nameOf(child, loader), csbValueText(child, loader), 0);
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

void WidgetReader::readStagedChildren(ui::Widget* widget, CsbLoader* loader, CsbNode* node,
                                      const std::function<void(CsbNode*, const std::string&, const std::string&)>& own)
{
    if (!widget || !loader) return;
    Common stage(Common::CsbStaged, JsonForm::Current, this);
    forEachChild(loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        if (!stage.readCsb(widget, loader, child, key, value, 0)) own(child, key, value);
    });
}

void WidgetReader::forEachChild(CsbLoader* loader, CsbNode* node,
                                const std::function<void(CsbNode*, const std::string&, const std::string&)>& visit)
{
    if (!loader || !node) return;
    CsbNode* children = node->GetChildArray(loader);
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i)
        visit(&children[i], nameOf(&children[i], loader), csbValueText(&children[i], loader));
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

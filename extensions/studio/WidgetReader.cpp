/*
 * Reads the keys that widgets of different classes share, such as size, position, anchor, colour,
 * name and layout parameter. One table serves the JSON and ".csb" forms, and the form's rules
 * decide whether a value is set at once, set when its pair is complete, or kept in CommonValues.
 * JSON callers read the common keys first and the colour keys in a second walk, with the class's
 * own keys between them. The staged ".csb" form starts with beginStaged, walks the children and
 * writes the kept values in endStaged, while the direct pass sets values as it goes.
 */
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

WidgetReader::WidgetReader() {}

WidgetReader::~WidgetReader() {}

WidgetReader* WidgetReader::getInstance()
{
    // Made at the first call and not deleted here; callers share it, and with it the staged values
    // in m_staged.
    static WidgetReader* instance = new WidgetReader();
    return instance;
}

CCObject* WidgetReader::createInstance()
{
    // Hands out the shared reader, not a new object, so two calls give the same pointer.
    return getInstance();
}

namespace {

std::string nameOf(CsbNode* node, CsbLoader* loader)
{
    // The name may be null, and a std::string must not be built from a null pointer; such a node
    // gets an empty name.
    const char* name = node->GetName(loader);
    return name ? std::string(name) : std::string();
}

// A layout parameter's keys, attached once all are read.
struct ParameterStage
{
    // Stays 0 when no type is read, and attachParameter then attaches nothing.
    int type = 0;
    int gravity = 0;
    std::string relativeName;
    std::string relativeToName;
    int align = 0;
    float margin[4] = {0, 0, 0, 0};  // left, top, right, down
};

typedef PropertyType T;
typedef Property<ui::Widget, ParameterStage> ParameterProperty;

// Side is the index into margin, so the numbers in kParameterKeys must follow the order left, top,
// right, down that attachParameter uses.
template <int Side> void readMargin(ui::Widget*, ParameterStage& s, const PropertyValue& v)
{
    s.margin[Side] = v.number;
}

// These setters write only to the stage and leave the widget alone. The type may therefore come
// after the keys it governs, as the parameter is built once all are read.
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
        linear->setGravity(s.gravity);
        parameter = linear;
    } else if (s.type == 2) {
        ui::RelativeLayoutParameter* relative = ui::RelativeLayoutParameter::create();
        relative->setRelativeName(s.relativeName.c_str());
        relative->setRelativeToWidgetName(s.relativeToName.c_str());
        relative->setAlign((ui::RelativeAlign)s.align);
        parameter = relative;
    } else {
        // The widget keeps whatever parameter it had.
        return;
    }
    // Both kinds have margins, so they are set once here through the base class.
    parameter->setMargin(ui::Margin(s.margin[0], s.margin[1], s.margin[2], s.margin[3]));
    widget->setLayoutParameter(parameter);
}

}  // namespace

// ------------------------------------------------------ the common keys

struct WidgetReader::Common
{
    // The values that come as two coordinates. The helpers below handle Anchor after their switch,
    // so that each path returns a value.
    enum Pair {
        SizePercent,
        PositionPercent,
        Size,
        Position,
        Anchor
    };

    // The keys read in the form into read (or values of this walk's own).
    Common(const FormRules& form, CommonValues* read)
        : rules(&form)
        , values(read ? read : &own)
    {
    }

    // Only a pointer is kept, so the rules must outlive this walk.
    const FormRules* rules;
    // Used when the caller passes no values. As values may point at this member, a copy of the
    // object would still write into the original.
    CommonValues own;
    CommonValues* values;                       // where the keys are read into
    // Null in ".csb" walks and in the colour walk; the layoutParameter entry uses it to tell JSON
    // from ".csb".
    const rapidjson::Value* options = nullptr;  // JSON: for the layout parameter
    // Set again by readCsb for each child, before the entry's setter can use it.
    CsbLoader* loader = nullptr;                // ".csb": the child being read
    CsbNode* child = nullptr;
    ccColor3B color = ccc3(255, 255, 255);  // JSON: the colour being read
    // Counts the components present in the file, for forms that set a colour only when it is
    // complete.
    int colorsGiven = 0;

    static const Property<ui::Widget, Common> kKeys[];

    // One ".csb" child: false when the form reads no entry of that name.
    bool readCsb(ui::Widget* widget, CsbLoader* csb, CsbNode* node, const std::string& name, const std::string& text);

    // Gives the widget's present pair, so that one coordinate can be changed and the other put
    // back by setPair.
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

    // Returns a reference into the values, so the same lookup stores a coordinate and later
    // fetches the first one of the pair.
    float& read(Pair pair, int axis)
    {
        CommonValues& v = *values;
        switch (pair) {
        case SizePercent: return axis ? v.sizePercent.y : v.sizePercent.x;
        case PositionPercent: return axis ? v.positionPercent.y : v.positionPercent.x;
        case Size: return axis ? v.size.height : v.size.width;
        case Position: return axis ? v.position.y : v.position.x;
        case Anchor: break;
        }
        return axis ? v.anchor.y : v.anchor.x;
    }

    // A pair waits in the values for the widget's end, or is set a
    // coordinate at a time (the other kept), or once its second coordinate
    // is read; the size only where the common keys size the widget (else
    // a container's own keys take it from here).
    void readCoordinate(ui::Widget* w, Pair pair, int axis, float value)
    {
        // Stored whatever the form, as endStaged or a container's own keys may take it from the
        // values later.
        read(pair, axis) = value;
        if (rules->blocksAtEnd) return;
        if (rules->keysAsTheyCome) {
            // With the widget at (30, 40), an x of 10 gives (10, 40) at once, and a y of 5 then
            // gives (10, 5).
            CCPoint point = pairOf(w, pair);
            (axis ? point.y : point.x) = value;
            setPair(w, pair, point);
        } else if (axis == 1 && (pair != Size || rules->commonKeysSize)) {
            // The first coordinate must have been read by now, so x entries stand before y entries
            // in the table. A width of 100 sets nothing by itself; a height of 50 after it sets
            // 100 by 50, if the common keys size the widget.
            setPair(w, pair, CCPoint(read(pair, 0), value));
        }
    }

    // Turns the pair and axis into template arguments, so that each coordinate key has a plain
    // function for its row.
    template <Pair P, int Axis> static void coordinate(ui::Widget* w, Common& s, const PropertyValue& v)
    {
        s.readCoordinate(w, P, Axis, v.number);
    }

    // Without a number of its own a plain widget is anchored at its centre,
    // a container at its lower-left corner (the current JSON form reads a
    // given key that is no number as 0; ".csb" gives every value as its
    // type).
    template <int Axis> static void anchor(ui::Widget* w, Common& s, const PropertyValue& v)
    {
        // A value that is not a number is the one that differs from itself, so this comparison
        // sorts out a given key without a usable number.
        const bool number = v.typed || (v.given && v.number == v.number);
        const float fallback = w->getWidgetType() == ui::WidgetTypeWidget ? 0.5f : 0.0f;
        // An anchor given as 0.25 is used as it is; one without a number becomes 0.5 on a plain
        // widget and 0 on a container.
        s.readCoordinate(w, Anchor, Axis, number ? v.number : fallback);
    }

    // The current JSON form sets the colour only when all three components
    // are given (one that is no integer as 0); the per-class operations and
    // older files take 255 for a missing one. The colour as the file gives
    // it, each component an integer or else 255, is kept in the values.
    template <int Component> static void colour(ui::Widget* w, Common& s, const PropertyValue& v)
    {
        // These are the kept values, apart from the colour set below: here a component that is no
        // integer counts as 255, whatever default the row gives.
        GLubyte* const given[] = {&s.values->color.r, &s.values->color.g, &s.values->color.b};
        *given[Component] = v.typed ? ccWrapToChannel(v.integer) : 255;
        // In the staged form endStaged sets the colour from the values.
        if (s.rules->blocksAtEnd) return;
        GLubyte* const components[] = {&s.color.r, &s.color.g, &s.color.b};
        *components[Component] = ccWrapToChannel(v.integer);
        // Adds 1 for a component in the file and 0 for an absent one.
        s.colorsGiven += v.given;
        // Blue is the last of the three rows, so the colour is whole by now. With only red and
        // green given the count is 2, and a form with colourWhenAllGiven leaves the widget's
        // colour alone.
        if (Component == 2 && (!s.rules->colourWhenAllGiven || s.colorsGiven == 3)) w->setColor(s.color);
    }

    // Without a name a widget is "default"; so too with an empty one, unless
    // the form keeps it.
    static void name(ui::Widget* w, Common& s, const PropertyValue& v)
    {
        // The given flag is tested first, so an absent name becomes "default" even in a form that
        // keeps empty ones.
        w->setName(v.given && (s.rules->keepsEmptyName || !v.text.empty()) ? v.text.c_str() : "default");
    }
};

namespace {
// Marks a missing anchor. Zero would not do, since it is a valid anchor coordinate.
const float kNoNumber = std::numeric_limits<float>::quiet_NaN();
}  // namespace

// The order carries meaning: the first coordinate of a pair stands before the second, and blue
// after red and green. Rows marked kColourKey belong to the second JSON walk, so moving that mark
// changes when a key is applied relative to the class's own keys.
const Property<ui::Widget, WidgetReader::Common> WidgetReader::Common::kKeys[] = {
    {"ignoreSize", T::Flag, 0, nullptr,
     [](ui::Widget* w, Common&, const PropertyValue& v) { w->ignoreContentAdaptWithSize(v.flag); },
     kOnlyWhenGiven | kOnlyWhenGivenInCurrent},
    {"sizeType", T::Integer, 0, nullptr,
     [](ui::Widget* w, Common&, const PropertyValue& v) { w->setSizeType(v.integer); }, kNotInOlder},
    {"positionType", T::Integer, 0, nullptr,
     [](ui::Widget* w, Common&, const PropertyValue& v) { w->setPositionType(v.integer); },
     kNotInOlder},
    {"sizePercentX", T::Number, 0, nullptr, &coordinate<SizePercent, 0>, kNotInOlder},
    {"sizePercentY", T::Number, 0, nullptr, &coordinate<SizePercent, 1>, kNotInOlder},
    {"positionPercentX", T::Number, 0, nullptr, &coordinate<PositionPercent, 0>, kNotInOlder},
    {"positionPercentY", T::Number, 0, nullptr, &coordinate<PositionPercent, 1>, kNotInOlder},
    {"width", T::Number, 0, nullptr, &coordinate<Size, 0>, 0},
    {"height", T::Number, 0, nullptr, &coordinate<Size, 1>, 0},
    // The window's size for the widget's: the staged ".csb" form takes it
    // at the widget's end, JSON with the containers' keys.
    {"adaptScreen", T::Flag, 0, nullptr,
     [](ui::Widget*, Common& s, const PropertyValue& v) { s.values->adaptScreen = v.flag; }, 0},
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
    {"x", T::Number, 0, nullptr, &coordinate<Position, 0>, 0},
    {"y", T::Number, 0, nullptr, &coordinate<Position, 1>, 0},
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
         // Options are present only in the JSON walk of the common keys; otherwise the parameter's
         // keys are the children of the ".csb" node being read.
         if (s.options) {
             setLayoutParameterFromJson(w, *s.options);
         } else {
             setLayoutParameterFromBinary(w, s.loader, s.child);
         }
     },
     kNotInOlder},
    // After the class's own keys in JSON.
    {"opacity", T::Integer, 0, "255",
     [](ui::Widget* w, Common& s, const PropertyValue& v) {
         // The integer is kept as read; it is narrowed to a channel only when it is set on the
         // widget.
         s.values->opacity = v.integer;
         if (!s.rules->blocksAtEnd) w->setOpacity(ccWrapToChannel(v.integer));
     },
     kOnlyWhenGiven | kColourKey},
    // The current form reads a given component that is no integer as 0.
    {"colorR", T::Integer, 255, "0", &colour<0>, kColourKey},
    {"colorG", T::Integer, 255, "0", &colour<1>, kColourKey},
    {"colorB", T::Integer, 255, "0", &colour<2>, kColourKey},
    {"anchorPointX", T::Number, kNoNumber, "0", &anchor<0>, kColourKey},
    {"anchorPointY", T::Number, kNoNumber, "0", &anchor<1>, kColourKey},
    {"flipX", T::Flag, 0, nullptr, [](ui::Widget* w, Common&, const PropertyValue& v) { w->setFlipX(v.flag); },
     kColourKey},
    {"flipY", T::Flag, 0, nullptr, [](ui::Widget* w, Common&, const PropertyValue& v) { w->setFlipY(v.flag); },
     kColourKey},
};

// Remembers the loader and child before the table is searched, because the layoutParameter setter
// has to descend into that child.
bool WidgetReader::Common::readCsb(ui::Widget* widget, CsbLoader* csb, CsbNode* node, const std::string& name,
                                   const std::string& text)
{
    // The common table has no image keys, so no folder is needed to resolve a path.
    static const std::string kNoFolder;
    loader = csb;
    child = node;
    return readCsbProperty(widget, *this, kKeys, csb, node, name, text, kNoFolder, *rules);
}

// The first of the two JSON walks. Values read are left in common for the class's own keys; with a
// null common they vanish with the stage.
void WidgetReader::readCommonJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                                  CommonValues* common)
{
    if (!widget) return;
    Common stage(rules, common);
    stage.options = &options;
    // The last argument picks the rows without the colour mark; readColourJson passes true for the
    // others.
    readJsonPart(widget, stage, Common::kKeys, options, rules, false);
}

// The second JSON walk, run after the class's own keys. Its stage is new, so the count of given
// colour components starts at 0; only common links it to the first walk.
void WidgetReader::readColourJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                                  CommonValues* common)
{
    if (!widget) return;
    Common stage(rules, common);
    readJsonPart(widget, stage, Common::kKeys, options, rules, true);
}

void WidgetReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext&)
{
    // Leaves out the colour keys, which a caller must read with setColorPropsFromJsonDictionary
    // afterwards.
    readCommonJson(widget, options, rulesOf(LayoutForm::Current));
}

void WidgetReader::setColorPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    readColourJson(widget, options, rulesOf(LayoutForm::Current));
}

void WidgetReader::setLayoutParameterFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    // Without the member the widget keeps the parameter it has.
    if (!helper->checkMemberExist(options, "layoutParameter")) return;
    ParameterStage stage;
    // The nested keys are read by the current form's rules, whichever form the surrounding options
    // are in.
    readJsonProperties(widget, stage, kParameterKeys, helper->getSubDictionary(options, "layoutParameter"),
                       rulesOf(LayoutForm::Current), std::string());
    attachParameter(widget, stage);
}

// Gathers the node's children into one stage and attaches the parameter after the last, so their
// order in the file does not matter.
void WidgetReader::setLayoutParameterFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* node)
{
    ParameterStage stage;
    forEachChild(loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        readCsbProperty(widget, stage, kParameterKeys, loader, child, key, value, std::string());
    });
    attachParameter(widget, stage);
}

// The direct pass: values go to the widget under the CsbDirect rules, without beginStaged or
// endStaged around them. Entries the common table does not know are passed over, and the stage's
// own values are discarded at the end.
void WidgetReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext&)
{
    if (!widget || !loader || !node) return;
    Common stage(rulesOf(LayoutForm::CsbDirect), nullptr);
    forEachChild(loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        stage.readCsb(widget, loader, child, key, value);
    });
}

void WidgetReader::beginStaged(ui::Widget* widget, CommonValues& common)
{
    // Each widget starts from the defaults: what the widget read before set
    // is not this one's.
    common = CommonValues();
    // Position, opacity and anchor start from the widget itself, so that endStaged writes back the
    // present value where the file gives none.
    common.position = widget->getPosition();
    // The colour goes the other way: the widget is reset to the default colour instead of lending
    // its own.
    widget->setColor(common.color);
    common.opacity = widget->getOpacity();
    common.anchor = widget->getAnchorPoint();
}

// Writes out what the children left in common, read or not. It must follow beginStaged with the
// same values; without that, the position, opacity and anchor written would not start from this
// widget's own.
void WidgetReader::endStaged(ui::Widget* widget, const CommonValues& common)
{
    widget->setPositionPercent(common.positionPercent);
    widget->setSizePercent(common.sizePercent);
    // The cast keeps the low eight bits, so an opacity of 300 ends as 44.
    widget->setOpacity((GLubyte)common.opacity);
    widget->setColor(common.color);
    // With adaptScreen the window's size replaces the one read, wherever the flag stood among the
    // children.
    widget->setSize(common.adaptScreen ? CCDirector::sharedDirector()->getWinSize() : common.size);
    widget->setAnchorPoint(common.anchor);
    widget->setPosition(common.position);
}

// Begin, one call for each child, then end: the three share m_staged on this reader. Another
// widget begun in between would overwrite the values still waiting for the first.
void WidgetReader::beginSetBasicProperties(ui::Widget* widget)
{
    if (widget) beginStaged(widget, m_staged);
}

// False means that the common table has no such entry in this form, or that an argument was null,
// so the caller can try the class's own keys.
bool WidgetReader::setBasicPropertyFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* child)
{
    if (!widget || !loader || !child) return false;
    // The stage lasts for one child; what must survive until the end is in m_staged.
    Common stage(rulesOf(LayoutForm::Csb), &m_staged);
    return stage.readCsb(widget, loader, child, nameOf(child, loader), csbValueText(child, loader));
}

void WidgetReader::endSetBasicProperties(ui::Widget* widget)
{
    if (widget) endStaged(widget, m_staged);
}

void WidgetReader::readStagedChildren(ui::Widget* widget, CsbLoader* loader, CsbNode* node, CommonValues& common,
                                      const std::function<void(CsbNode*, const std::string&, const std::string&)>& own)
{
    if (!widget || !loader) return;
    // One stage serves all the children, and its values are the caller's, who ends the staging.
    Common stage(rulesOf(LayoutForm::Csb), &common);
    forEachChild(loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        // The common keys are asked first, so the class's table never sees a name that they
        // accept.
        if (!stage.readCsb(widget, loader, child, key, value)) own(child, key, value);
    });
}

// Visits the direct children in file order, each with its name and its value as text. A null
// loader or node, or a count of 0, means no visits; deeper levels are left to the visitor.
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

// Written as a negated test because a comparison with a value that is not a number is false; a
// plain test for less than 0 would let it through.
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

// The object goes to the autorelease pool, so the caller owns no reference and must retain it to
// keep it beyond the pool's next drain.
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

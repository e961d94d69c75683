#pragma once
// The properties every widget of a layout file carries (size and position,
// identity, touch, visibility, transform, drawing order, layout parameter,
// colour, anchor, flips), read from a JSON "options" object or a ".csb"
// options node and applied to the widget. Base of the per-widget readers;
// registered under "WidgetReader" for widget classes without a reader of
// their own.

#include <functional>
#include <string>

#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"
#include "basalt/base/ccTypes.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/GUI/Widget.h"
#include "extensions/studio/DictionaryHelper.h"
#include "extensions/studio/PropertyTable.h"

namespace basalt {
namespace extension {

// The destructor and the process-wide instance of a per-widget reader,
// made on first use and kept for the process.
#define BASALT_WIDGET_READER_INSTANCE(Class)                                                                           \
    Class::~Class() {}                                                                                                 \
    Class* Class::getInstance()                                                                                        \
    {                                                                                                                  \
        static Class* instance = new Class();                                                                          \
        return instance;                                                                                               \
    }                                                                                                                  \
    CCObject* Class::createInstance()                                                                                  \
    {                                                                                                                  \
        return getInstance();                                                                                          \
    }

// What the keys every widget carries read for the rest of the widget's
// reading: the pairs (staged until the end of a ".csb" widget), whether the
// widget takes the window's size, and its colour and opacity as the file
// gives them (white and opaque where it does not), which also tint a
// container's background image. Each key is read once, into here.
struct CommonValues
{
    CCPoint sizePercent;
    CCPoint positionPercent;
    CCSize size;
    CCPoint position;
    CCPoint anchor;
    bool adaptScreen = false;
    ccColor3B color = ccc3(255, 255, 255);
    int opacity = 255;
};

// A class's own keys read from a JSON "options" object in a form (the
// common keys, read before, are the caller's and given as read): a table
// reader's readOwnJson.
typedef void (*OwnJson)(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                        const std::string& folder, const CommonValues& common);

// What a read of one layout file hands down its walk: the folder its
// images and fonts lie in (ending in "/"), the file's name and its design
// size (the window's when the file gives none).
struct ReadContext
{
    std::string folder;
    std::string fileName;
    CCSize designSize;
};

// What the layout readers call on a widget's reader: the widget's JSON
// "options" object, or its ".csb" options node. A program's own reader
// overrides these (registered with the object factory under its widget
// class's name followed by "Reader").
class WidgetReaderProtocol
{
public:
    virtual ~WidgetReaderProtocol() {}
    virtual void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) = 0;
    virtual void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* node) = 0;
};

class WidgetReader : public CCObject, public WidgetReaderProtocol
{
public:
    WidgetReader();
    ~WidgetReader() override;

    // The single instance, made on first use and kept for the process.
    static WidgetReader* getInstance();
    static CCObject* createInstance();

    // The common keys, read in the context of the layout being read
    // (readContext).
    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override;
    virtual void setColorPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* node) override;

    // The same with the context given. The ".csb" one is the direct form:
    // each attribute applied as it comes.
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context);
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context);

    // The context of the layout file whose widgets are being read; outside
    // a read, one naming the folder of the layout GUIReader read last.
    static const ReadContext& readContext();

    // While one lives, readContext() answers its context; the one before
    // comes back when it goes (a parse callback may read another layout).
    class ReadingContext
    {
    public:
        explicit ReadingContext(const ReadContext& context);
        ~ReadingContext();
        ReadingContext(const ReadingContext&) = delete;
        ReadingContext& operator=(const ReadingContext&) = delete;

    private:
        const ReadContext* m_pPrevious;
    };

    // The staged form one widget at a time: begin, one
    // setBasicPropertyFromBinary per child (false when the name is not one
    // of the common attributes), end. The per-widget ".csb" readers stage in
    // a CommonValues of their own walk instead (beginStaged, endStaged).
    void beginSetBasicProperties(ui::Widget* widget);
    bool setBasicPropertyFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* child);
    void endSetBasicProperties(ui::Widget* widget);

    // The path of a ".csb" resource reference in the folder of the layout
    // file GUIReader read last (see csbResourcePath).
    std::string getResourcePath(CsbLoader* loader, CsbNode* node, int resourceType);

    // ".csb" values are texts (see csbInteger).
    static int valueToInt(const std::string& value) { return csbInteger(value); }
    static bool valueToBool(const std::string& value) { return csbFlag(value); }
    static float valueToFloat(const std::string& value) { return csbNumber(value); }

    // Sizes and counts from a file, kept within what the widgets can use.
    static int clampFontSize(int size);
    static float clampFontSize(float size);
    static int clampNonNegative(int value);

    // The keys every widget carries, read from a JSON "options" object in
    // the form into common (when given): those read before the class's own
    // keys, and the colour keys (opacity, colour, anchor, flips) read after
    // them.
    static void readCommonJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                               CommonValues* common = nullptr);
    static void readColourJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                               CommonValues* common = nullptr);

    // A ".csb" widget's staged common keys: the values it starts from, and
    // the values set once its keys are all read.
    static void beginStaged(ui::Widget* widget, CommonValues& common);
    static void endStaged(ui::Widget* widget, const CommonValues& common);

    // The JSON "layoutParameter" object, attached when its type is 1 or 2.
    static void setLayoutParameterFromJson(ui::Widget* widget, const rapidjson::Value& options);

protected:
    // The staged pass over a ".csb" options node: each child in file
    // order, the common attributes staged in common and any other name
    // handed to own(child, name, value text). Call between beginStaged and
    // endStaged.
    static void readStagedChildren(ui::Widget* widget, CsbLoader* loader, CsbNode* node, CommonValues& common,
                                   const std::function<void(CsbNode*, const std::string&, const std::string&)>& own);
    // Each child of a ".csb" options node with its name and value text.
    static void forEachChild(CsbLoader* loader, CsbNode* node,
                             const std::function<void(CsbNode*, const std::string&, const std::string&)>& visit);

    // The ".csb" "layoutParameter" node, attached when its type is 1 or 2.
    static void setLayoutParameterFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* node);

private:
    // What beginSetBasicProperties stages for the widget being read one
    // child at a time; each widget starts from the defaults.
    CommonValues m_staged;

    // The table of the keys every widget carries and where a form puts
    // them while read (WidgetReader.cpp).
    struct Common;
};

// The user object that carries a widget's "actionTag".
class TimelineActionData : public CCObject
{
public:
    static TimelineActionData* create(int actionTag);
    TimelineActionData();

    virtual void setActionTag(int actionTag) { m_actionTag = actionTag; }
    virtual int getActionTag() const { return m_actionTag; }
    virtual bool init(int actionTag);

private:
    int m_actionTag;
};

}  // namespace extension
}  // namespace basalt

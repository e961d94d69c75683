#pragma once
// Entry point for UI layout files: reads a JSON or ".csb" layout, picks the
// properties reader of the file's version and returns the root widget of
// the tree it built. Keeps the directory of the file being read (the
// prefix of the image files a layout names), each file's design size, and
// the parse callbacks of custom widget classes.

#include <map>
#include <string>

#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"
#include "extensions/GUI/Widget.h"
#include "extensions/studio/DictionaryHelper.h"
#include "extensions/studio/PropertyTable.h"
#include "extensions/studio/WidgetReader.h"

namespace basalt {
namespace ui {
class Widget;
class Layout;
}  // namespace ui
namespace extension {

class CsbLoader;
struct CsbNode;

// A custom widget class's parse callback: (class name, widget, the
// widget's "customProperty" JSON value).
typedef void (CCObject::*SEL_ParseEvent)(const std::string&, CCObject*, const rapidjson::Value&);
#define parseselector(_SELECTOR) static_cast<::basalt::extension::SEL_ParseEvent>(&_SELECTOR)

// An owned copy of a byte range.
class CCData : public CCObject
{
public:
    CCData(const unsigned char* bytes, unsigned long size);
    ~CCData() override;
    CCData(const CCData&) = delete;
    CCData& operator=(const CCData&) = delete;

    unsigned char* getBytes() const { return m_pBytes; }
    unsigned long getSize() const { return m_nSize; }

private:
    unsigned char* m_pBytes;
    unsigned long m_nSize;
};

class GUIReader : public CCObject
{
public:
    // The single reader, made on first use and kept for the process.
    static GUIReader* shareReader();
    ~GUIReader() override;

    // The root widget of a layout (autoreleased), or null.
    ui::Widget* widgetFromJsonFile(const char* fileName);
    ui::Widget* widgetFromBinaryFile(const char* fileName);

    // "a.b.c.d" as a*1000 + b*100 + c*10 + d; 0 for 6 characters or fewer.
    int getVersionInteger(const char* version);

    // The directory of the layout last read, ending in "/".
    const std::string& getFilePath() const { return m_strFilePath; }

    // Design sizes, as "{w,h}" texts by file name.
    void storeFileDesignSize(const char* fileName, const CCSize& size);
    // The stored design size of a file; (0, 0) when none is stored.
    CCSize getFileDesignSize(const char* fileName) const;

    // Registers the parse callback of a custom widget class (the object is
    // not retained: it must outlive the layouts read). A null object or
    // callback removes the registration.
    void registerTypeAndCallBack(const std::string& classType, CCObject* object, SEL_ParseEvent callBack);

    std::map<std::string, CCObject*> getParseObjectMap() const { return m_mapObject; }
    std::map<std::string, SEL_ParseEvent> getParseCallBackMap() const { return m_mapParseSelector; }

private:
    GUIReader();
    void setFilePathFromFile(const char* fileName);
    // The bytes of a layout file (new[]), its folder taken as the one
    // being read; null, with one line, for no name or an unreadable or
    // empty file. entry names the caller in the line.
    unsigned char* readLayoutFile(const char* entry, const char* fileName, const char* mode, unsigned long* size);

    std::string m_strFilePath;
    CCDictionary* m_pFileDesignSizes;
    std::map<std::string, CCObject*> m_mapObject;
    std::map<std::string, SEL_ParseEvent> m_mapParseSelector;
};

// Base of the properties readers of the two layout formats.
class WidgetPropertiesReader : public CCObject
{
public:
    ~WidgetPropertiesReader() override {}

    virtual ui::Widget* createWidget(const rapidjson::Value& dic, const char* fullPath, const char* fileName) = 0;
    virtual ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& dic) = 0;
    // A format without registered widget readers or a ".csb" form (older
    // files) keeps these as they are here: they read nothing.
    virtual void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                        const rapidjson::Value& options);
    virtual void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& classType, ui::Widget* widget,
                                                              const rapidjson::Value& customOptions);
    virtual ui::Widget* createWidgetFromBinary(CsbLoader* loader, CsbNode* node, const char* fileName);
    virtual ui::Widget* widgetFromBinary(CsbLoader* loader, CsbNode* node);
    virtual void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, CsbLoader* loader,
                                                CsbNode* options);

    // "Panel", "TextArea", "TextButton" of older files as "Layout",
    // "Label", "Button"; other names unchanged.
    std::string getGUIClassName(const std::string& name);
    // A new widget of the class, or null (unknown name, or not a widget).
    ui::Widget* createGUI(const std::string& classname);
    // The name a class's reader is registered under with the object
    // factory: the mapped class name followed by "Reader".
    std::string getWidgetReaderClassName(const std::string& classname);
    // The name of the reader of the widget's nearest registered class
    // ("WidgetReader" for none); empty for no widget.
    std::string getWidgetReaderClassName(ui::Widget* widget);
    // The object the factory holds under a reader's name, or null.
    WidgetReaderProtocol* createWidgetReaderProtocol(const std::string& classname);
    // The reader of a widget of the class a file names, from the factory's
    // widget classes: for a class not registered as one (custom set true),
    // the reader of the widget's nearest registered class, or the common
    // keys' reader for none.
    WidgetReaderProtocol* readerOf(const std::string& classname, ui::Widget* widget, bool* custom);

protected:
    // Starts the read of a file in the folder: the context handed down the
    // walk.
    void beginRead(const char* folder, const char* fileName);
    // Loads the file's sprite sheets and takes its design size into the
    // context (the window's when the file's is not positive); returns the
    // size as read.
    CCSize loadSheetsAndDesignSize(const rapidjson::Value& data);
    // Records the file's design size with GUIReader once its tree is read.
    void endRead() const;
    // A relative layout read whose children cannot all be placed (placed
    // against each other in a ring) says so while the file's picture
    // budget is open: one line for the file, not one a layout when each is
    // first drawn. Asked of each widget read once its children are in, so
    // of no leaf.
    static void tellUnplaceableChildren(ui::Widget* widget);

    ReadContext m_context;
};

// The per-class JSON operations both versions share: each fills a widget of
// one known class from its "options" (the common keys, the class's own in
// the version's form, the colour keys) and does nothing for a widget of
// another class. Absent keys read as 0, false or null unless a key is
// applied only when present; older files size a widget with its common
// keys, the current version a container with its own.
class ClassOperationsReader : public WidgetPropertiesReader
{
public:
    virtual void setPropsForWidgetFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    // Opacity when given, the colour (missing components 255), the anchor
    // (0.5 for a plain widget, 0 for a container when missing) and flips.
    virtual void setColorPropsForWidgetFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForButtonFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForCheckBoxFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForImageViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLabelFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLabelAtlasFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLabelBMFontFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLoadingBarFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForSliderFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForTextFieldFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForLayoutFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    // A layout's keys, then the scroll area's inner size, direction and
    // bounce.
    virtual void setPropsForScrollViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);

protected:
    explicit ClassOperationsReader(const FormRules& rules)
        : m_rules(rules)
    {
    }

    // The version's form.
    const FormRules& m_rules;

private:
    template <class W> void readClass(ui::Widget* widget, const rapidjson::Value& options, OwnJson own);
};

// Older layout files (version below 250, or none): JSON only, a fixed set
// of classes by their old names, plain image names beside the file or,
// with "useMergedTexture", sprite-frame names.
class WidgetPropertiesReader0250 : public ClassOperationsReader
{
public:
    WidgetPropertiesReader0250()
        : ClassOperationsReader(rulesOf(LayoutForm::Older))
    {
    }
    ui::Widget* createWidget(const rapidjson::Value& dic, const char* fullPath, const char* fileName) override;
    ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& dic) override;
};

// The current layout format (version 250 and later), JSON and ".csb".
class WidgetPropertiesReader0300 : public ClassOperationsReader
{
public:
    WidgetPropertiesReader0300()
        : ClassOperationsReader(rulesOf(LayoutForm::Operations))
    {
    }
    ui::Widget* createWidget(const rapidjson::Value& dic, const char* fullPath, const char* fileName) override;
    ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& dic) override;
    void setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                const rapidjson::Value& options) override;
    void setPropsForAllCustomWidgetFromJsonDictionary(const std::string& classType, ui::Widget* widget,
                                                      const rapidjson::Value& customOptions) override;
    ui::Widget* createWidgetFromBinary(CsbLoader* loader, CsbNode* node, const char* fileName) override;
    ui::Widget* widgetFromBinary(CsbLoader* loader, CsbNode* node) override;
    void setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, CsbLoader* loader,
                                        CsbNode* options) override;

    virtual void setPropsForPageViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);
    virtual void setPropsForListViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options);

protected:
    // A built child attached as its parent's kind takes it: a page, a list
    // item, or a plain child.
    void attachChild(ui::Widget* parent, ui::Widget* child);
};

}  // namespace extension
}  // namespace basalt

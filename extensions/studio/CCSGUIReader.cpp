/*
 * Reads a layout file into memory, picks a properties reader by the file's version number and has
 * it build the widget tree, returning the root or null. Both entry points take the file's folder
 * first, then open a picture and a text budget that stay in scope while the tree is built. The
 * properties reader keeps the folder, file name and design size in one context, set at the start
 * of a read and lent to each widget reader call through a scoped global pointer. A tree is built
 * recursively: a widget is made, given its properties, and then given its children. Sheets load
 * before the widgets that use their frames, and animations are handed over last, with the finished
 * root. The shared reader outlives each read and holds the folder, the design sizes and the custom
 * parse callbacks.
 */
#include "extensions/studio/CCSGUIReader.h"

#include <rapidjson/document.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <memory>

#include "basalt/base/CCString.h"
#include "basalt/director/CCDirector.h"
#include "basalt/base/CCCommon.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/support/JsonDocument.h"
#include "basalt/textures/CCPictureBudget.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/ListView.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/GUI/PageView.h"
#include "extensions/GUI/ScrollView.h"
#include "extensions/GUI/Widget.h"
#include "extensions/studio/CCActionManagerEx.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/LayoutTextBudget.h"
#include "extensions/studio/WidgetReader.h"

namespace basalt {
namespace extension {

// ------------------------------------------------------------------ CCData

CCData::CCData(const unsigned char* bytes, unsigned long size)
    : m_pBytes(nullptr)
    , m_nSize(0)
{
    // Empty input leaves a null pointer and size 0, the same state as a failed allocation, so a
    // caller can test getSize() alone.
    if (!bytes || size == 0) return;
    // The nothrow form returns null instead of throwing, which is what lets the next check log the
    // refusal and leave an empty object.
    m_pBytes = new (std::nothrow) unsigned char[size];
    if (!m_pBytes) {
        CCLog("CCData refused: no memory for %lu bytes", size);
        return;
    }
    std::memcpy(m_pBytes, bytes, size);
    // Set only after the copy, so a size other than 0 means that many readable bytes stand behind
    // getBytes().
    m_nSize = size;
}

// The bytes belong to this object: a pointer taken from getBytes() is dead once the last reference
// is released.
CCData::~CCData()
{
    delete[] m_pBytes;
}

// --------------------------------------------------------------- GUIReader

namespace {

// The directory part of a file's full path, with its final "/".
std::string directoryOf(const char* fileName)
{
    // A full path of "/app/ui/main.json" gives "/app/ui/", and one without a slash gives an empty
    // string. Keeping the slash lets callers append an image name directly.
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string fullPath = files ? files->fullPathForFilename(fileName) : std::string();
    size_t slash = fullPath.rfind('/');
    return slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
}

}  // namespace

GUIReader* GUIReader::shareReader()
{
    // The pointer is a function static, so construction happens once, on the first call, and
    // nothing here deletes the object.
    static GUIReader* reader = new GUIReader();
    return reader;
}

GUIReader::GUIReader()
    : m_pFileDesignSizes(CCDictionary::create())
{
    // create() returns an autoreleased dictionary, so without this retain it would be gone after
    // the current pool drains. The destructor's release balances it.
    m_pFileDesignSizes->retain();
}

GUIReader::~GUIReader()
{
    m_pFileDesignSizes->removeAllObjects();
    m_pFileDesignSizes->release();
}

int GUIReader::getVersionInteger(const char* version)
{
    if (!version) return 0;
    std::string text = version;
    if (text.length() <= 6) return 0;
    std::string rest = text;
    std::string parts[4];
    for (int i = 0; i < 3; ++i) {
        size_t dot = rest.find('.');
        if (dot != std::string::npos) {
            parts[i] = rest.substr(0, dot);
            rest = rest.substr(dot + 1);
        } else {
            parts[i] = rest;
            if (!rest.empty()) rest.erase(rest.length() - 1);
        }
    }
    // Cuts off whatever follows a fourth dot: with "1.2.3.4.5" the rest is "4.5" here and the last
    // part becomes "4".
    parts[3] = rest.substr(0, rest.find('.'));
    // Each part's leading digits as atoi reads them, but a version with
    // more digits than an int holds saturates instead of overflowing.
    auto part = [](const std::string& digits) {
        // An empty or non-numeric part reads as 0, and trailing text is ignored, so "3b" counts as
        // 3.
        long long value = std::strtoll(digits.c_str(), nullptr, 10);
        // With each part held to 10^12, the largest weighted sum is about 1.1 * 10^15, which a
        // long long holds. The final clamp then brings it into int range.
        const long long kBound = 1000000000000LL;
        return value > kBound ? kBound : (value < -kBound ? -kBound : value);
    };
    long long total = part(parts[0]) * 1000 + part(parts[1]) * 100 + part(parts[2]) * 10 + part(parts[3]);
    return ccClampToInt(total);
}

void GUIReader::storeFileDesignSize(const char* fileName, const CCSize& size)
{
    if (!m_pFileDesignSizes || !fileName) return;
    // The text form must stay in step with the sscanf pattern in getFileDesignSize: 960 by 640 is
    // kept as "{960.000000,640.000000}". Storing again under the same name replaces the earlier
    // size.
    CCString* text = CCString::createWithFormat("{%f,%f}", size.width, size.height);
    m_pFileDesignSizes->setObject(text, std::string(fileName));
}

CCSize GUIReader::getFileDesignSize(const char* fileName) const
{
    if (!fileName) return CCSizeZero;
    CCString* text = dynamic_cast<CCString*>(m_pFileDesignSizes->objectForKey(std::string(fileName)));
    if (!text) return CCSizeZero;
    float width = 0, height = 0;
    // Both numbers must be read; a text that yields one or none counts as no stored size.
    if (std::sscanf(text->getCString(), "{%f,%f}", &width, &height) != 2) return CCSizeZero;
    return CCSize(width, height);
}

void GUIReader::registerTypeAndCallBack(const std::string& classType, CCObject* object, SEL_ParseEvent callBack)
{
    // The two maps are changed together here and below, so a class has either both an object and a
    // callback or neither.
    if (!object || !callBack) {
        m_mapObject.erase(classType);
        m_mapParseSelector.erase(classType);
        return;
    }
    m_mapObject[classType] = object;
    m_mapParseSelector[classType] = callBack;
}

void GUIReader::setFilePathFromFile(const char* fileName)
{
    m_strFilePath = directoryOf(fileName);
}

namespace {

// The properties reader of a file's version: the current one from 250 on.
WidgetPropertiesReader* readerOfVersion(int version)
{
    // 249 is the last older version and 250 the first current one. The caller owns the new reader
    // and deletes it through a unique_ptr, so nothing may keep a reference to it past the read.
    if (version > 249) return new WidgetPropertiesReader0300();
    return new WidgetPropertiesReader0250();
}

}  // namespace

unsigned char* GUIReader::readLayoutFile(const char* entry, const char* fileName, const char* mode, unsigned long* size)
{
    if (!fileName) {
        CCLog("GUIReader::%s refused: no file name", entry);
        return nullptr;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return nullptr;  // no platform backend: said
    // Done before the bytes are read, so getFilePath() already answers this file's folder even
    // when the read is then refused. A null name returns earlier and leaves the previous folder in
    // place.
    setFilePathFromFile(fileName);
    *size = 0;
    unsigned char* bytes = files->getFileDataAtFullPath(files->fullPathForFilename(fileName), size, kMaxDataFileBytes);
    // A text layout cannot start with a zero byte.
    const bool text = std::strchr(mode, 'b') == nullptr;
    if (!bytes && errno == EFBIG) {
        CCLog("layout %s refused: %s", fileName, ccDataFileRefusal());
        return nullptr;
    }
    // The size is tested before the first byte is looked at, so an empty buffer is not read. Mode
    // only decides whether the zero-byte test applies: "r" is text, "rb" is not.
    if (!bytes || *size == 0 || (text && bytes[0] == 0)) {
        CCLog("layout %s refused: the file cannot be read or is empty", fileName);
        delete[] bytes;
        return nullptr;
    }
    return bytes;
}

// Refuses in stages, each with its own log line: unreadable file, text that is not JSON, JSON
// whose top level is not an object. Only then is a version reader chosen and the tree built.
ui::Widget* GUIReader::widgetFromJsonFile(const char* fileName)
{
    unsigned long size = 0;
    unsigned char* bytes = readLayoutFile("widgetFromJsonFile", fileName, "r", &size);
    if (!bytes) return nullptr;
    rapidjson::Document document;
    std::string error;
    const bool parsed = ccParseJson(document, reinterpret_cast<const char*>(bytes), size, &error);
    // Freed before the outcome is examined, so the refusals below and the successful path need no
    // cleanup of their own.
    delete[] bytes;
    if (!parsed) {
        CCLog("layout %s refused: not JSON (%s)", fileName, error.c_str());
        return nullptr;
    }
    if (!document.IsObject()) {
        CCLog("layout %s refused: not a JSON object", fileName);
        return nullptr;
    }

    const char* version = DictionaryHelper::sharedHelper()->getStringValue(document, "version");
    // A missing version counts as 0 and so selects the older reader.
    std::unique_ptr<WidgetPropertiesReader> reader(readerOfVersion(version ? getVersionInteger(version) : 0));
    // The sheets and single pictures the layout names, each known by its
    // file, and the characters of its labels.
    CCPictureBudget pictures(fileName);
    // Both budgets are locals declared before the build, so they stay open for the whole of
    // createWidget and close when this method returns.
    LayoutTextBudget texts;
    return reader->createWidget(document, m_strFilePath.c_str(), fileName);
}

ui::Widget* GUIReader::widgetFromBinaryFile(const char* fileName)
{
    unsigned long size = 0;
    unsigned char* bytes = readLayoutFile("widgetFromBinaryFile", fileName, "rb", &size);
    if (!bytes) return nullptr;
    ui::Widget* root = nullptr;
    {
        // The loader lives in an inner block so that it is destroyed before the buffer it was
        // given is freed below.
        CsbLoader loader;
        if (!loader.ReadCsbBinBuff(bytes, size)) {
            CCLog("layout %s refused: %s", fileName, loader.GetError() ? loader.GetError() : "damaged");
        } else {
            CsbNode* rootNode = loader.GetRootCsbNode();
            int type = rootNode ? rootNode->GetType(&loader) : -1;
            // A root of another kind, or none, skips the build and leaves the result null.
            if (type == kCsbObject || type == kCsbArray) {
                std::string version;
                CsbNode* children = rootNode->GetChildArray(&loader);
                for (int i = 0; i < rootNode->GetChildNum(); ++i) {
                    const char* name = children[i].GetName(&loader);
                    if (name && std::strcmp(name, "version") == 0) {
                        const char* value = children[i].GetValue(&loader);
                        version = value ? value : "";
                        break;
                    }
                }
                // A file without a version member passes an empty string, which counts as 0. That
                // selects the older reader, whose createWidgetFromBinary is the base one and
                // returns null.
                std::unique_ptr<WidgetPropertiesReader> reader(readerOfVersion(getVersionInteger(version.c_str())));
                CCPictureBudget pictures(fileName);
                LayoutTextBudget texts;
                root = reader->createWidgetFromBinary(&loader, rootNode, fileName);
            }
        }
    }
    delete[] bytes;
    return root;
}

// --------------------------------------------------- WidgetPropertiesReader

std::string WidgetPropertiesReader::getGUIClassName(const std::string& name)
{
    return ObjectFactory::currentClassName(name);
}

ui::Widget* WidgetPropertiesReader::createGUI(const std::string& classname)
{
    CCObject* object = ObjectFactory::getInstance()->createObject(getGUIClassName(classname));
    return dynamic_cast<ui::Widget*>(object);
}

std::string WidgetPropertiesReader::getWidgetReaderClassName(const std::string& classname)
{
    return getGUIClassName(classname) + "Reader";
}

std::string WidgetPropertiesReader::getWidgetReaderClassName(ui::Widget* widget)
{
    if (!widget) return std::string();
    const ObjectFactory::WidgetClass* nearest = ObjectFactory::getInstance()->widgetClassOf(widget);
    return nearest ? std::string(nearest->name) + "Reader" : std::string("WidgetReader");
}

// Tries three sources in order: the built-in class of that name, a reader object registered under
// the class name plus "Reader", then the widget's nearest registered class. Only the third sets
// custom, so a class with its own named reader does not also get the parse callback.
WidgetReaderProtocol* WidgetPropertiesReader::readerOf(const std::string& classname, ui::Widget* widget, bool* custom)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    const ObjectFactory::WidgetClass* found = factory->widgetClassNamed(getGUIClassName(classname));
    if (!found) {
        // A class a program registered by name alone, with a reader
        // registered under its name followed by "Reader".
        CCObject* named = factory->createObject(getWidgetReaderClassName(classname));
        if (WidgetReaderProtocol* reader = dynamic_cast<WidgetReaderProtocol*>(named)) {
            *custom = false;
            return reader;
        }
    }
    *custom = found == nullptr;
    // The flag must be settled before this line reassigns found; afterwards a custom class would
    // look like a registered one and its parse callback would be skipped.
    if (!found) found = factory->widgetClassOf(widget);
    CCObject* reader = found ? found->reader() : WidgetReader::getInstance();
    return dynamic_cast<WidgetReaderProtocol*>(reader);
}

WidgetReaderProtocol* WidgetPropertiesReader::createWidgetReaderProtocol(const std::string& classname)
{
    CCObject* object = ObjectFactory::getInstance()->createObject(classname);
    return dynamic_cast<WidgetReaderProtocol*>(object);
}

namespace {

// The context readContext() answers: that of the layout being read, if any.
const ReadContext* s_pReading = nullptr;

}  // namespace

// Within a ReadingContext scope this answers the layout being read. Outside one it resets a single
// static object on each call and fills in just the folder, so a caller that needs the values later
// should copy them.
const ReadContext& WidgetReader::readContext()
{
    if (s_pReading) return *s_pReading;
    static ReadContext outside;
    outside = ReadContext();
    outside.folder = GUIReader::shareReader()->getFilePath();
    return outside;
}

// Saves the current pointer before replacing it, so scopes nest: a layout read from inside
// another's property reader gives the outer context back when it ends. It keeps an address, not a
// copy, so the context must outlive the scope.
WidgetReader::ReadingContext::ReadingContext(const ReadContext& context)
    : m_pPrevious(s_pReading)
{
    s_pReading = &context;
}

WidgetReader::ReadingContext::~ReadingContext()
{
    s_pReading = m_pPrevious;
}

void WidgetReader::setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    // The qualified name binds to this class's own function, even when the object is of a derived
    // reader class.
    WidgetReader::setPropsFromJson(widget, options, readContext());
}

void WidgetReader::setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* node)
{
    WidgetReader::setPropsFromCsb(widget, loader, node, readContext());
}

std::string WidgetReader::getResourcePath(CsbLoader* loader, CsbNode* node, int resourceType)
{
    return csbResourcePath(loader, node, resourceType, GUIReader::shareReader()->getFilePath());
}

void WidgetPropertiesReader::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol*, ui::Widget*,
                                                                    const rapidjson::Value&)
{
}

void WidgetPropertiesReader::setPropsForAllCustomWidgetFromJsonDictionary(const std::string&, ui::Widget*,
                                                                          const rapidjson::Value&)
{
}

ui::Widget* WidgetPropertiesReader::createWidgetFromBinary(CsbLoader*, CsbNode*, const char*)
{
    // Binary layouts always carry a version of 250 or later.
    return nullptr;
}

ui::Widget* WidgetPropertiesReader::widgetFromBinary(CsbLoader*, CsbNode*)
{
    return nullptr;
}

void WidgetPropertiesReader::setPropsForAllWidgetFromBinary(WidgetReaderProtocol*, ui::Widget*, CsbLoader*, CsbNode*) {}

void WidgetPropertiesReader::beginRead(const char* folder, const char* fileName)
{
    // Starting from a fresh context keeps the design size of an earlier file from leaking into
    // this one. Null arguments become empty strings.
    m_context = ReadContext();
    m_context.folder = folder ? folder : "";
    m_context.fileName = fileName ? fileName : "";
}

void WidgetPropertiesReader::endRead() const
{
    // The file name is the key the size is stored under, so a read without one records nothing.
    if (m_context.fileName.empty()) return;
    GUIReader::shareReader()->storeFileDesignSize(m_context.fileName.c_str(), m_context.designSize);
}

void WidgetPropertiesReader::tellUnplaceableChildren(ui::Widget* widget)
{
    // Scroll views are tested first because their inner container is the one to ask; a scroll view
    // that is also a Layout must not reach the second branch.
    if (ui::ScrollView* scroll = dynamic_cast<ui::ScrollView*>(widget)) {
        scroll->getInnerContainer()->tellUnplaceableChildren();
    } else if (ui::Layout* layout = dynamic_cast<ui::Layout*>(widget)) {
        layout->tellUnplaceableChildren();
    }
}

// The window's size stands for a design size that is not positive.
static CCSize designSizeOrWindow(float width, float height)
{
    // One bad side replaces both: 960 by 0 gives the whole window size, not 960 by the window's
    // height.
    if (width <= 0 || height <= 0) return CCDirector::sharedDirector()->getWinSize();
    return CCSize(width, height);
}

CCSize WidgetPropertiesReader::loadSheetsAndDesignSize(const rapidjson::Value& data)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    // Sheets first, so that sprite-frame images in the tree resolve.
    int textureCount = helper->getArrayCount(data, "textures");
    // The refusal test runs before every sheet, so once a picture has been refused the remaining
    // sheets are not attempted.
    for (int i = 0; i < textureCount && !CCPictureBudget::anyRefused(); ++i) {
        const char* sheet = helper->getStringValueFromArray(data, "textures", i);
        if (!sheet) continue;
        std::string path = m_context.folder + sheet;
        CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path.c_str());
    }

    float width = helper->getFloatValue(data, "designWidth");
    float height = helper->getFloatValue(data, "designHeight");
    if (width <= 0 || height <= 0) {
        CCLog("Read design size error! layout %s gives none: the window's size is taken", m_context.fileName.c_str());
    }
    m_context.designSize = designSizeOrWindow(width, height);
    // The size as read, without the window's substitute that went into the context. createWidget
    // uses it for a root that has no size of its own.
    return CCSize(width, height);
}

// ----------------------------------------------- WidgetPropertiesReader0300

namespace {

// What a custom widget's parse callback gets when its "customProperty"
// text does not parse.
const rapidjson::Value kNoCustomProperties;

// A custom widget's "customProperty" text parsed into doc (no text reads as
// an empty object); kNoCustomProperties, after one line, when it does not
// parse.
const rapidjson::Value& customProperties(const std::string& text, const char* classname, rapidjson::Document& doc)
{
    std::string error;
    // The length 2 is that of the "{}" standing in for an empty text. On success the result refers
    // to the caller's document, which must therefore outlive its use.
    if (ccParseJson(doc, text.empty() ? "{}" : text.c_str(), text.empty() ? 2 : text.size(), &error)) return doc;
    CCLog("custom properties of a %s refused: not JSON (%s)", classname, error.c_str());
    // This is a JSON null, so a callback has to check that it was given an object before looking
    // up members.
    return kNoCustomProperties;
}

}  // namespace

ui::Widget* WidgetPropertiesReader0300::createWidget(const rapidjson::Value& data, const char* fullPath,
                                                     const char* fileName)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    beginRead(fullPath, fileName);
    const CCSize design = loadSheetsAndDesignSize(data);
    ui::Widget* root = widgetFromJsonDictionary(helper->getSubDictionary(data, "widgetTree"));
    endRead();
    // Applies just to a root whose own size came out as zero; a size set by the tree is kept.
    if (root && root->getContentSize().equals(CCSizeZero)) {
        root->setSize(design);
    }

    ActionManager::shareManager()->initWithDictionary(fileName, helper->getSubDictionary(data, "animation"), root);
    return root;
}

void WidgetPropertiesReader0300::attachChild(ui::Widget* parent, ui::Widget* child)
{
    if (ui::PageView* pageView = dynamic_cast<ui::PageView*>(parent)) {
        ui::Layout* page = dynamic_cast<ui::Layout*>(child);
        // A page has to be a Layout, so another kind of child is left out of the page view.
        if (page) pageView->addPage(page);
    } else if (ui::ListView* listView = dynamic_cast<ui::ListView*>(parent)) {
        listView->pushBackCustomItem(child);
    } else {
        parent->addChild(child);
    }
}

ui::Widget* WidgetPropertiesReader0300::widgetFromJsonDictionary(const rapidjson::Value& data)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const char* classname = helper->getStringValue(data, "classname");
    // A null here or below drops the whole branch, since the children are not walked without a
    // widget to hold them. The caller skips the null and goes on with the next sibling.
    if (!classname) return nullptr;  // the format requires one
    const rapidjson::Value& options = helper->getSubDictionary(data, "options");

    ui::Widget* widget = dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createGUI(classname));
    if (!widget) return nullptr;

    bool custom = false;
    WidgetReaderProtocol* reader = readerOf(classname, widget, &custom);
    // Properties come before the children, so a container already carries its own settings when
    // they are attached.
    setPropsForAllWidgetFromJsonDictionary(reader, widget, options);
    if (custom) {
        // A class of the program's own, read as its nearest built-in class:
        // the application's parse callback with its own properties.
        const char* customProperty = helper->getStringValue(options, "customProperty");
        // Holds the parsed values while the callback runs and goes at the end of this block, so a
        // callback must copy what it wants to keep.
        rapidjson::Document customDocument;
        setPropsForAllCustomWidgetFromJsonDictionary(
            std::string(classname), widget,
            customProperties(customProperty ? customProperty : "", classname, customDocument));
    }

    int childCount = helper->getArrayCount(data, "children");
    for (int i = 0; i < childCount; ++i) {
        ui::Widget* child = widgetFromJsonDictionary(helper->getDictionaryFromArray(data, "children", i));
        if (child) attachChild(widget, child);
    }
    if (childCount > 0) tellUnplaceableChildren(widget);
    return widget;
}

void WidgetPropertiesReader0300::setPropsForAllWidgetFromJsonDictionary(WidgetReaderProtocol* reader,
                                                                        ui::Widget* widget,
                                                                        const rapidjson::Value& options)
{
    if (!reader || !widget) return;
    // While this object lives, readContext() answers m_context. Its destructor restores the
    // previous context on return, even if the reader throws.
    WidgetReader::ReadingContext reading(m_context);
    reader->setPropsFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForAllCustomWidgetFromJsonDictionary(const std::string& classType,
                                                                              ui::Widget* widget,
                                                                              const rapidjson::Value& customOptions)
{
    GUIReader* guiReader = GUIReader::shareReader();
    std::map<std::string, CCObject*> objects = guiReader->getParseObjectMap();
    std::map<std::string, SEL_ParseEvent> callbacks = guiReader->getParseCallBackMap();
    // The getters return copies, so looking up an unregistered class adds its null entry to the
    // local map and not to the shared one. Null for either part means no callback is made.
    CCObject* object = objects[classType];
    SEL_ParseEvent callback = callbacks[classType];
    if (object && callback) (object->*callback)(classType, widget, customOptions);
}

// Walks the members in file order, so sheets and design sizes must stand before the widget tree to
// affect it. Animations are found in a second pass and may stand anywhere.
ui::Widget* WidgetPropertiesReader0300::createWidgetFromBinary(CsbLoader* loader, CsbNode* node, const char* fileName)
{
    if (!loader || !node) return nullptr;
    // The temporary folder string lasts until the end of this statement, which is enough because
    // beginRead copies it into the context.
    beginRead(directoryOf(fileName).c_str(), fileName);

    float width = 0, height = 0;
    bool treeRead = false;
    ui::Widget* root = nullptr;
    CsbNode* children = node->GetChildArray(loader);
    int childCount = node->GetChildNum();
    for (int i = 0; i < childCount; ++i) {
        CsbNode* child = &children[i];
        const char* nameText = child->GetName(loader);
        if (!nameText) continue;
        std::string name = nameText;
        if (name == "textures") {
            CsbNode* sheets = child->GetChildArray(loader);
            for (int j = 0; j < child->GetChildNum() && !CCPictureBudget::anyRefused(); ++j) {
                const char* sheet = sheets[j].GetValue(loader);
                if (!sheet) continue;
                std::string path = m_context.folder + sheet;
                CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path.c_str());
            }
        } else if (name == "designWidth") {
            const char* value = child->GetValue(loader);
            // Text that is not a number reads as 0, which then counts as no design size.
            width = value ? (float)std::atof(value) : 0.0f;
        } else if (name == "designHeight") {
            const char* value = child->GetValue(loader);
            height = value ? (float)std::atof(value) : 0.0f;
        } else if (name == "widgetTree") {
            // A design size after the tree is not the tree's.
            m_context.designSize = designSizeOrWindow(width, height);
            treeRead = true;
            if (child->GetType(loader) == kCsbObject) root = widgetFromBinary(loader, child);
            // Just a container root without a size takes the design size, and it takes the file's
            // numbers rather than the window's substitute.
            if (root && dynamic_cast<ui::Layout*>(root) && root->getContentSize().equals(CCSizeZero)) {
                root->setSize(CCSize(width, height));
            }
        }
    }

    // Without a widget tree the context's design size was not filled in, so nothing is recorded
    // for the file.
    if (treeRead) endRead();

    // A separate pass because the actions need the finished root, which the first loop may reach
    // only after the animation member. The first member of that name is used.
    for (int i = 0; i < childCount; ++i) {
        const char* name = children[i].GetName(loader);
        if (name && std::strcmp(name, "animation") == 0) {
            ActionManager::shareManager()->initWithBinary(fileName, root, loader, &children[i]);
            break;
        }
    }
    return root;
}

// Members may come in any order, so the loop only creates the widget and remembers where the
// options and children are. Options are then applied before children are attached, as in the JSON
// form.
ui::Widget* WidgetPropertiesReader0300::widgetFromBinary(CsbLoader* loader, CsbNode* node)
{
    if (!loader || !node) return nullptr;
    std::string classname;
    ui::Widget* widget = nullptr;
    CsbNode* options = nullptr;
    CsbNode* childrenNode = nullptr;
    CsbNode* members = node->GetChildArray(loader);
    int memberCount = node->GetChildNum();
    for (int i = 0; i < memberCount; ++i) {
        const char* nameText = members[i].GetName(loader);
        if (!nameText) continue;
        std::string name = nameText;
        if (name == "classname") {
            const char* value = members[i].GetValue(loader);
            // An empty class name counts as a missing one: no widget is made, and the method
            // returns null without reading options or children.
            if (value && *value) {
                classname = value;
                widget = createGUI(classname);
            }
        } else if (name == "children") {
            childrenNode = &members[i];
        } else if (name == "options") {
            options = &members[i];
        }
    }

    // A widget without options keeps the state it was created with, and a custom class then gets
    // no parse callback either.
    if (widget && options) {
        bool custom = false;
        WidgetReaderProtocol* reader = readerOf(classname, widget, &custom);
        setPropsForAllWidgetFromBinary(reader, widget, loader, options);
        if (custom) {
            std::string customProperty;
            CsbNode* fields = options->GetChildArray(loader);
            for (int i = 0; i < options->GetChildNum(); ++i) {
                const char* name = fields[i].GetName(loader);
                if (name && std::strcmp(name, "customProperty") == 0) {
                    const char* value = fields[i].GetValue(loader);
                    customProperty = value ? value : "";
                    break;
                }
            }
            // As in the JSON form, the parsed properties last only for the callback, and a missing
            // "customProperty" reaches it as an empty object.
            rapidjson::Document customDocument;
            setPropsForAllCustomWidgetFromJsonDictionary(
                classname, widget, customProperties(customProperty, classname.c_str(), customDocument));
        }
    }

    if (widget && childrenNode && childrenNode->GetType(loader) == kCsbArray) {
        CsbNode* items = childrenNode->GetChildArray(loader);
        for (int i = 0; i < childrenNode->GetChildNum(); ++i) {
            // An item that is not an object cannot describe a widget and is passed over; the ones
            // after it are still read.
            if (items[i].GetType(loader) != kCsbObject) continue;
            ui::Widget* child = widgetFromBinary(loader, &items[i]);
            if (child) attachChild(widget, child);
        }
        if (childrenNode->GetChildNum() > 0) tellUnplaceableChildren(widget);
    }
    return widget;
}

void WidgetPropertiesReader0300::setPropsForAllWidgetFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                                CsbLoader* loader, CsbNode* options)
{
    // With no reader the widget stays as created, and its children are still read by the caller.
    if (!reader || !widget) return;
    WidgetReader::ReadingContext reading(m_context);
    reader->setPropsFromBinary(widget, loader, options);
}

}  // namespace extension
}  // namespace basalt

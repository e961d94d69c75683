#pragma once
// Base of the readers of a widget class whose own keys are a table (see
// PropertyTable.h, where the walk over a table and each form's rules live):
// the order in which every JSON form and ".csb" read the common keys and the
// class's own is kept here (the per-class operations and older files walk
// with readJson too), and each reader gives only its table, its stage and
// its closing steps.

#include <cstddef>
#include <string>

#include "extensions/studio/PropertyTable.h"
#include "extensions/studio/WidgetReader.h"

namespace basalt {
namespace extension {

// The members every such reader declares: the process-wide instance (see
// BASALT_WIDGET_READER_INSTANCE), the class's own keys of a JSON "options"
// object in a form (the common keys are the caller's), the entry points the
// layout readers call, and the current JSON and ".csb" forms they read with.
#define BASALT_TABLE_READER_MEMBERS(Class)                                                                             \
    ~Class() override;                                                                                                 \
    static Class* getInstance();                                                                                       \
    static CCObject* createInstance();                                                                                 \
    static void readOwnJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,               \
                            const std::string& folder, const CommonValues& common);                                    \
    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override                      \
    {                                                                                                                  \
        Class::setPropsFromJson(widget, options, readContext());                                                       \
    }                                                                                                                  \
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* node) override                             \
    {                                                                                                                  \
        Class::setPropsFromCsb(widget, loader, node, readContext());                                                   \
    }                                                                                                                  \
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context);            \
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context);

// A class's own keys read from a JSON "options" object into its stage: the
// widget, or null (nothing read) for a widget of another class. Where the
// form's closing steps need their keys, closingKeysGiven (when asked) tells
// whether the options hold every one (see readJsonProperties); else it is
// true.
template <class W, class Stage, size_t N>
W* readOwnTable(ui::Widget* widget, const Property<W, Stage> (&table)[N], Stage& stage, const rapidjson::Value& options,
                const FormRules& rules, const std::string& folder, bool* closingKeysGiven = nullptr)
{
    W* own = dynamic_cast<W*>(widget);
    if (!own) return nullptr;
    const bool held = readJsonProperties(own, stage, table, options, rules, folder);
    if (closingKeysGiven) *closingKeysGiven = held || !rules.closingNeedsKeys;
    return own;
}

class TableReader : public WidgetReader
{
public:
    // A widget of class W read from a JSON "options" object in the form (the
    // walk of every JSON form): the common keys, the class's own (read by
    // own) and the colour keys, read into common; false (nothing read) for
    // a widget of another class.
    template <class W>
    static bool readJson(ui::Widget* widget, const rapidjson::Value& options, const FormRules& rules,
                         const std::string& folder, OwnJson own, CommonValues& common)
    {
        if (!dynamic_cast<W*>(widget)) return false;
        readCommonJson(widget, options, rules, &common);
        own(widget, options, rules, folder, common);
        readColourJson(widget, options, rules, &common);
        return true;
    }

protected:
    // The current JSON form of a widget of class W (see readJson).
    template <class W>
    static bool readCurrentJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context,
                                OwnJson own, CommonValues& common)
    {
        return readJson<W>(widget, options, rulesOf(LayoutForm::Current), context.folder, own, common);
    }

    template <class W>
    static void readCurrentJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context,
                                OwnJson own)
    {
        CommonValues common;
        readCurrentJson<W>(widget, options, context, own, common);
    }

    // The ".csb" form up to the end of the staged walk: the direct pass
    // where the form's rules name the class (tableClass), then each child,
    // in the file's order, read by the common keys into common or by the
    // class's table into its stage. Returns the widget, or null (nothing
    // read) for a widget of another class; the caller ends the common keys'
    // staging (endStaged) and closes its own stage around it.
    template <class W, class Stage, size_t N>
    W* readStagedCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context,
                     const Property<W, Stage> (&table)[N], Stage& stage, CommonValues& common, TableClass tableClass)
    {
        W* own = dynamic_cast<W*>(widget);
        if (!own || !loader || !node) return nullptr;
        if (rulesOf(LayoutForm::Csb).directPassFirst & tableClass) {
            WidgetReader::setPropsFromCsb(widget, loader, node, context);
        }
        beginStaged(widget, common);
        readStagedChildren(widget, loader, node, common,
                           [&](CsbNode* child, const std::string& key, const std::string& value) {
                               readCsbProperty(own, stage, table, loader, child, key, value, context.folder);
                           });
        return own;
    }
};

}  // namespace extension
}  // namespace basalt

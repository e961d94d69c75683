// The README's option and exit-code tables against what `kelmor --help`
// prints: the same options with the same arguments, the same ranges, and
// for each exit code the same causes. A person reads one or the other; a
// change to one without the other fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What both texts say, in a form the two can be compared in.
struct Described
{
    // "--frames N" -> its description, in one line.
    std::map<std::string, std::string> options;
    // Exit code -> its causes: the text between ';', without the remarks
    // in parentheses or the Markdown quotes, spaces made single.
    std::map<int, std::vector<std::string>> exitCodes;
};

std::string collapse(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\t') c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Splits at ';' outside parentheses, drops what is in parentheses and the
// backquotes, and trims each cause.
std::vector<std::string> causes(const std::string& text)
{
    std::vector<std::string> out(1);
    int depth = 0;
    for (char c : text) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && c == ';') {
            out.emplace_back();
        } else if (depth == 0 && c != '`') {
            out.back() += c;
        }
    }
    for (std::string& cause : out) {
        cause = collapse(cause);
        if (!cause.empty() && cause[0] == ' ') cause.erase(0, 1);
    }
    return out;
}

// Every "A to B" of a description: the ranges of the option's value.
std::vector<std::string> ranges(const std::string& text)
{
    static const std::regex range("([0-9]+) to ([0-9]+)");
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), range), end; it != end; ++it) out.push_back(it->str());
    return out;
}

std::string readFile(const char* path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string helpText()
{
    // Standard output only: --help writes there.
    std::string command = std::string("'") + KELMOR_EXECUTABLE + "' --help 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::string();
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return text;
}

// The rows of the README's table whose header row starts with `header`.
std::vector<std::vector<std::string>> markdownTable(const std::string& readme, const std::string& header)
{
    std::vector<std::vector<std::string>> rows;
    size_t at = readme.find("\n" + header);
    if (at == std::string::npos) return rows;
    std::istringstream lines(readme.substr(at + 1));
    std::string line;
    std::getline(lines, line);  // the header
    std::getline(lines, line);  // |---|---|
    while (std::getline(lines, line) && line.size() > 1 && line[0] == '|') {
        std::vector<std::string> cells;
        size_t from = 1;
        for (size_t bar; (bar = line.find(" |", from)) != std::string::npos; from = bar + 2) {
            cells.push_back(collapse(line.substr(from, bar - from)));
            if (!cells.back().empty() && cells.back()[0] == ' ') cells.back().erase(0, 1);
        }
        rows.push_back(cells);
    }
    return rows;
}

Described fromReadme(const std::string& readme)
{
    Described d;
    for (const auto& row : markdownTable(readme, "| option |")) {
        if (row.size() != 2 || row[0].size() < 2 || row[0].front() != '`' || row[0].back() != '`') {
            ADD_FAILURE() << "README option row not of the form | `--option ARG` | meaning |: " << row[0];
            continue;
        }
        d.options[row[0].substr(1, row[0].size() - 2)] = row[1];
    }
    for (const auto& row : markdownTable(readme, "| exit code |")) {
        if (row.size() != 2 || row[0].empty() || row[0].find_first_not_of("0123456789") != std::string::npos) {
            ADD_FAILURE() << "README exit-code row not of the form | N | causes |: " << row[0];
            continue;
        }
        d.exitCodes[std::stoi(row[0])] = causes(row[1]);
    }
    return d;
}

Described fromHelp(const std::string& help)
{
    Described d;
    // "  --option ARG   text", its text going on in lines indented further.
    static const std::regex option("^  (--[a-z-]+(?: [A-Z]+)?) +(.*)$");
    static const std::regex more("^ {10,}(.*)$");
    static const std::regex code("^(?:Exit codes:)? +([0-9]+) (.*)$");
    static const std::regex codeMore("^ {4}(.*)$");
    std::map<int, std::string> codes;
    std::istringstream lines(help);
    std::string line, *last = nullptr;
    bool inCodes = false;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (line.rfind("Exit codes:", 0) == 0) inCodes = true;
        if (inCodes && std::regex_match(line, m, code)) {
            last = &(codes[std::stoi(m[1])] = m[2]);
        } else if (inCodes && last && std::regex_match(line, m, codeMore)) {
            *last += " " + m[1].str();
        } else if (!inCodes && std::regex_match(line, m, option)) {
            last = &(d.options[m[1]] = m[2]);
        } else if (!inCodes && last && std::regex_match(line, m, more)) {
            *last += " " + m[1].str();
        } else {
            last = nullptr;
        }
    }
    for (const auto& entry : codes) d.exitCodes[entry.first] = causes(entry.second);
    return d;
}

std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items) out += "\n    " + item;
    return out;
}

TEST(HelpTextTest, ReadmeTablesAndHelpSayTheSame)
{
    const std::string help = helpText();
    const std::string readme = readFile(BASALT_SOURCE_README);
    ASSERT_NE(help.find("usage: kelmor"), std::string::npos) << "kelmor --help wrote no usage to standard output";
    ASSERT_FALSE(readme.empty()) << BASALT_SOURCE_README;
    const Described inReadme = fromReadme(readme);
    const Described inHelp = fromHelp(help);
    ASSERT_GE(inReadme.options.size(), 3u) << "the README's option table was not found";
    ASSERT_GE(inReadme.exitCodes.size(), 3u) << "the README's exit-code table was not found";

    // What is compared, one row per thing a reader looks up.
    struct Facet
    {
        const char* what;
        std::map<std::string, std::vector<std::string>> (*of)(const Described&);
    };
    const Facet facets[] = {
        {"options and their arguments",
         [](const Described& d) {
             std::map<std::string, std::vector<std::string>> out;
             for (const auto& option : d.options) out[option.first];
             return out;
         }},
        {"ranges of the options' values",
         [](const Described& d) {
             std::map<std::string, std::vector<std::string>> out;
             for (const auto& option : d.options) out[option.first] = ranges(option.second);
             return out;
         }},
        {"exit codes and their causes",
         [](const Described& d) {
             std::map<std::string, std::vector<std::string>> out;
             for (const auto& code : d.exitCodes) out[std::to_string(code.first)] = code.second;
             return out;
         }},
    };
    for (const Facet& facet : facets) {
        SCOPED_TRACE(facet.what);
        const auto readmeSays = facet.of(inReadme);
        const auto helpSays = facet.of(inHelp);
        std::set<std::string> keys;
        for (const auto& entry : readmeSays) keys.insert(entry.first);
        for (const auto& entry : helpSays) keys.insert(entry.first);
        for (const std::string& key : keys) {
            auto r = readmeSays.find(key);
            auto h = helpSays.find(key);
            if (r == readmeSays.end() || h == helpSays.end()) {
                ADD_FAILURE() << key << " is only in " << (r == readmeSays.end() ? "kelmor --help" : "README.md");
                continue;
            }
            EXPECT_EQ(r->second, h->second)
                << key << ":\n  README.md:" << joined(r->second) << "\n  kelmor --help:" << joined(h->second);
        }
    }
}

// The settings a player sets, named in both texts: --help's Environment
// paragraph and the README's table of variables; where one gives a range
// or a default, the other gives the same.
TEST(HelpTextTest, BothNameTheSettingsAPlayerUses)
{
    const std::string help = helpText();
    const std::string readme = readFile(BASALT_SOURCE_README);
    const size_t environment = help.find("Environment:");
    ASSERT_NE(environment, std::string::npos) << "kelmor --help names no environment";
    const std::string helpSays = collapse(help.substr(environment, help.find("Exit codes:") - environment));
    std::map<std::string, std::string> readmeSays;
    for (const auto& row : markdownTable(readme, "| variable |")) {
        if (row.size() != 2) continue;
        static const std::regex name("`([A-Z_]+)[^`]*`");
        for (std::sregex_iterator it(row[0].begin(), row[0].end(), name), end; it != end; ++it) {
            readmeSays[(*it)[1]] = row[1];
        }
    }
    struct Setting
    {
        const char* name;
        std::vector<std::string> facts;  // said of it in both
    } settings[] = {
        {"KELMOR_RESOURCES", {}},
        {"KELMOR_HOME", {}},
        {"LANGUAGE", {"first one set wins"}},
        {"LC_ALL", {}},
        {"LC_MESSAGES", {}},
        {"LANG", {}},
        {"KELMOR_PHOTO", {"a file chooser"}},
        {"KELMOR_DISPLAY_WAIT", {"0 to 60", "default 5"}},
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        const std::regex named(std::string("(^|[^A-Z_])") + setting.name + "([^A-Z_]|$)");
        EXPECT_TRUE(std::regex_search(helpSays, named)) << "kelmor --help does not name it:\n" << helpSays;
        const auto row = readmeSays.find(setting.name);
        ASSERT_NE(row, readmeSays.end()) << "the README's table of variables does not name it";
        for (const std::string& fact : setting.facts) {
            EXPECT_NE(row->second.find(fact), std::string::npos) << "README: " << row->second;
            // The help text names it within its setting's parentheses.
            const size_t at = helpSays.find(setting.name);
            EXPECT_NE(helpSays.find(fact, at), std::string::npos) << "kelmor --help: " << helpSays;
        }
    }
}

}  // namespace

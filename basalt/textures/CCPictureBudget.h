#pragma once
// What one content file (a tile map, a UI layout, an armature file) may
// bring in pictures: how many distinct pictures it names and how many
// decoded bytes they hold. A reader opens a budget on its stack while it
// reads and builds the file; every picture the texture cache hands out
// meanwhile is counted once, by the key the cache knows its file by (so
// "a.png", "./a.png" and "x/../a.png" are one picture), whether it was
// decoded for this file or was in the cache already: the figure is the
// file's own, whatever was loaded before it.
//
// Past a bound the picture is refused (the cache gives null) in one line
// naming the content file and the bound, and so is every further new
// picture while the budget is open; the readers say nothing more about a
// picture so refused. Budgets nest (a layout's armature): a picture counts
// in every open one. Main thread only, as the texture cache.
//
// A picture named but not found (or not decoded) counts too, as a picture
// of no bytes: a file naming thousands of missing pictures logs a line for
// each up to the bound, then the one refusal. A file whose pictures come
// at several times (an armature file's sheets when it is read, its
// particle displays whenever an armature of it is made) keeps what its
// budget counted in a Ledger and opens every budget on it: one budget
// for the file, one refusal line.
//
// A budget spans one content file's read, so it also holds the file
// utilities' ReadScope: while it is open each distinct name the file
// gives is resolved once (CCFileUtils::keyForFile).
//
// The budget is also where the file's other losses are summed up: a
// reader that skips or refuses something of the file (a label whose
// picture did not load, an image naming a frame no sheet holds, an
// armature's display past its bound) tells the open budget, and when the
// budget closes it says one line per kind with the count and the first
// one's name, where a line each would flood the log. A ledger says a kind
// once: an armature made again says nothing new.

#include <map>
#include <memory>
#include <string>

#include "basalt/base/CCTally.h"
#include "basalt/platform/files/CCFileUtils.h"

namespace basalt {

class CCPictureBudget
{
public:
    // Far above real content: a map uses a handful of tileset images, a
    // layout a few sheets and some dozens of single images; together they
    // decode to tens of megabytes. One picture at the image pixel limit
    // (2^27 pixels) is 512 MiB decoded: two fit.
    static constexpr unsigned int kMaxPictures = 256;
    static constexpr unsigned long long kMaxDecodedBytes = 1ull << 30;

    // What a content file's budgets have counted: each picture by its key
    // with its decoded bytes, their sum, and whether one was refused.
    struct Ledger
    {
        std::map<std::string, unsigned long long> pictures;
        unsigned long long bytes = 0;
        bool refused = false;
        // What the file's readers skipped or refused, by the line's words.
        CCTally<std::string> skipped;
    };

    // contentFile names the file in the refusal line. Without a ledger the
    // budget counts from nothing and forgets when it closes.
    explicit CCPictureBudget(const std::string& contentFile, std::shared_ptr<Ledger> ledger = nullptr);
    ~CCPictureBudget();

    bool refused() const { return m_ledger->refused; }

    // The bounds in force for budgets opened from now on; tests lower them.
    static void setBounds(unsigned int pictures, unsigned long long decodedBytes);
    static void restoreBounds();

    // For the texture cache. Whether a picture not yet decoded may still be
    // taken by every open budget: false (said once) when one has refused or
    // is at its picture bound and does not hold the key.
    static bool mayName(const std::string& key);
    // Counts a picture of width x height pixels (4 bytes each decoded) in
    // every open budget; false (said once) when one would pass a bound, and
    // then nothing is counted. A picture not found is taken as 0 x 0; one
    // counted before with fewer bytes (named, missing, then made from data
    // embedded under its name) is charged the difference.
    static bool take(const std::string& key, unsigned long long width, unsigned long long height);
    // Whether any open budget has refused a picture (its line said why).
    static bool anyRefused();
    // Counts one thing of the file skipped for the reason `what` ("labels
    // not made: their character map did not load"), `name` naming it, in
    // the innermost open budget, which says it when it closes. False when
    // no budget is open: the caller then says it in a line of its own.
    static bool skipped(const std::string& what, const std::string& name);

private:
    CCPictureBudget(const CCPictureBudget&) = delete;
    CCPictureBudget& operator=(const CCPictureBudget&) = delete;

    void refuse(const std::string& key, const char* why);

    std::string m_file;
    CCFileUtils::ReadScope m_names;
    std::shared_ptr<Ledger> m_ledger;
    unsigned int m_maxPictures;
    unsigned long long m_maxBytes;
    CCPictureBudget* m_outer;
};

}  // namespace basalt

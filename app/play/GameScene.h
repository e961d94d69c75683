#pragma once
// What every game does to start and to end a run: its scene built around a
// new layer initialised with the game id, and the result panel added over
// the layer.

#include <string>

#include "app/play/GameOverLayer.h"
#include "basalt/base/ccTypes.h"
#include "basalt/layers/CCScene.h"

namespace basalt {
namespace ui {
class Button;
}  // namespace ui
class CCLabelAtlas;
class CCLabelBMFont;
class CCLabelProtocol;
class CCLabelTTF;
class CCLayerColor;
class CCParticleSystemQuad;
class CCSprite;
}  // namespace basalt

// A new scene holding a new, autoreleased game layer under the tag,
// initialised by the layer's own init with the id (and whatever else that
// init takes: a level, a mode); the layer is added whatever init returned.
template <class Layer, class... More> basalt::CCScene* makeTaggedGameScene(int tag, int gameId, More... more)
{
    basalt::CCScene* scene = basalt::CCScene::create();
    Layer* layer = new Layer();
    layer->autorelease();
    layer->init(gameId, more...);
    scene->addChild(layer, 0, tag);
    return scene;
}

// The same with the layer untagged.
template <class Layer, class... More> basalt::CCScene* makeGameScene(int gameId, More... more)
{
    return makeTaggedGameScene<Layer>(basalt::kCCNodeTagInvalid, gameId, more...);
}

// Shrinks a line of text (a long translation) so that it fits in room
// units across rather than being cut at both edges; a line that fits keeps
// its scale.
inline void fitToWidth(basalt::CCNode* line, float room)
{
    if (!line) return;
    float width = line->getContentSize().width;
    if (width > room && room > 0) line->setScale(room / width);
}

// The tag of a game's score and the rest of its top bar (a time gauge, a
// line of rules, a counter): the result panel shows the score itself, and
// the game's own bar would show through its dimmed backdrop around the
// panel's title.
const int kGameScoreTag = 7301;

// Hides every node under the node that carries the score tag.
void hideGameScores(basalt::CCNode* node);

// Places a button's title so that its drawn pixels, not its line, sit at
// the button's centre: a line leaves room for accents above and tails
// below, so digits ride high in it and a minus sign higher still. Call it
// after each change of the title.
void centreTitleInk(basalt::ui::Button* button);

// How far to move a line of text (scaled as it is) for its drawn pixels to
// sit where its centre is; nothing for an empty line.
basalt::CCPoint inkCentreOffset(basalt::CCLabelTTF* line);

// Adds the result panel of a run to the game layer at z and returns it; the
// game's score and top bar are hidden while it is up.
inline GameOverLayer* showResultPanel(basalt::CCNode* gameLayer, int gameId, bool failed, float score, int z)
{
    GameOverLayer* panel = new GameOverLayer();
    panel->autorelease();
    panel->initWithResult(gameId, failed, score);
    hideGameScores(gameLayer);
    gameLayer->addChild(panel, z);
    return panel;
}

// The first-play hint of a game: a dark layer (black at 200) over the game
// at z 20, holding one red line of the localised text (Arial, 35 unless
// given) centred at the point and shrunk to fit the width less 10 on each
// side (kept at its size for a width of kHintLineKeepsSize). A sentence too
// long for one line at its size is wrapped at wrapWidth instead (when above
// 0). Null when no layer can be made.
basalt::CCLayerColor* addHintLayer(basalt::CCNode* gameLayer, const char* textKey, const basalt::CCPoint& at,
                                   float width, float fontSize = 35, float wrapWidth = 0);

// The parts of that hint, for a game whose hint holds more (lines of other
// colours, pictures): the empty dark layer added over the game at z 20 (null
// when none can be made), and a line of localised text added to it as
// above, in the colour as it reads on the hint (readableOn the brightest
// that can stand behind the line: grey 55 through the dark layer, white
// under a hint without one) (null when no label can be made).
basalt::CCLayerColor* addHintBackdrop(basalt::CCNode* gameLayer);
basalt::CCLabelTTF* addHintLine(basalt::CCNode* hint, const char* textKey, const basalt::CCPoint& at, float width,
                                const basalt::ccColor3B& colour, float fontSize = 35, float wrapWidth = 0);
// The same for a line the game gives as it is, in its own font, rather than
// a key of the table in Arial: what it says and its face are the game's,
// its colour reads as every hint's does.
basalt::CCLabelTTF* addHintText(basalt::CCNode* hint, const char* text, const char* font, const basalt::CCPoint& at,
                                float width, const basalt::ccColor3B& colour, float fontSize = 35, float wrapWidth = 0);
// The width that keeps a hint line at its font size however far it runs:
// for a game whose screen was laid out around the line at full size,
// nearly edge to edge.
const float kHintLineKeepsSize = 0;

// The colour, in its own hue, lightened over a dark backdrop or darkened
// over a light one just enough to read at least 4.5:1 against it (a colour
// that already does is kept).
basalt::ccColor3B readableOn(const basalt::ccColor3B& colour, const basalt::ccColor3B& backdrop);

// The two looks of a score, reading "0", for the game to place and add:
// digits cut from the number strip, or the stage font at half size, tagged
// as the game's score. Null when the file cannot be read.
basalt::CCLabelAtlas* makeDigitScoreLabel();
basalt::CCLabelBMFont* makeStageScoreLabel();

// The time gauge of a run against the clock: its frame at the point (by
// the anchor) in the game layer at z, tagged as part of the top bar, and
// inside it the fill, flipped and half full, which the game scales as time
// runs out. Returns the fill; null when either picture is missing.
basalt::CCSprite* addTimeGauge(basalt::CCNode* gameLayer, const basalt::CCPoint& at, const basalt::CCPoint& anchor,
                               int z);

// A number as a label shows it ("%d").
std::string numberText(int value);

// A score label shows the number ("%d"); a missing label is left alone.
void showNumber(basalt::CCLabelProtocol* label, int value);

// The red explosion a crash shows, added to the game layer at z, stopped
// until a hit moves it there and restarts it. Null when it cannot be made.
basalt::CCParticleSystemQuad* addRedExplosion(basalt::CCNode* gameLayer, int z);

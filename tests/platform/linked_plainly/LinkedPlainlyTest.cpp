// A game's program, linked as the package describes: the backend's archive,
// then the core's, with no flag that keeps unreferenced code in. It uses the
// engine as a game does: once it has made its application object, every
// seam of the engine is filled.

#include <gtest/gtest.h>

#include <string>

#include "basalt/actions/CCActionManager.h"
#include "basalt/application/CCApplication.h"
#include "basalt/base/CCString.h"
#include "basalt/director/CCDirector.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/CCPlatformBackend.h"
#include "basalt/stage/CCStage.h"
#include "basalt/view/CCApplicationProtocol.h"

using namespace basalt;

namespace {

class Game : public CCApplication
{
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

TEST(LinkedPlainly, TheApplicationConnectsTheEngine)
{
    ASSERT_EQ(ccFilesDriver().createFileUtils, nullptr) << "nothing is installed before the application";
    Game game;

    // The platform services, and the application the loop is reached through.
    EXPECT_NE(CCFileUtils::sharedFileUtils(), nullptr);
    EXPECT_NE(ccImageDriver().decodeImage, nullptr);
    EXPECT_EQ(ccInstalledApplication(), &game);

    // The base classes read through the file utilities.
    CCString* source = CCString::createWithContentsOfFile(BASALT_TEST_SOURCE);
    ASSERT_NE(source, nullptr);
    EXPECT_NE(source->m_sString.find("TheApplicationConnectsTheEngine"), std::string::npos);

    // A node made before the director makes it, and runs its actions with
    // the director's manager, which it gives back as the manager it is.
    CCNode* node = new CCNode();
    EXPECT_NE(node->getScheduler(), nullptr);
    CCActionManager* manager = node->getActionManager();
    EXPECT_EQ(manager, CCDirector::sharedDirector()->getActionManager());
    EXPECT_EQ(CCStage::current(), CCDirector::sharedDirector());
    node->release();
}

// GUI assets: a GUI made from its registered style on first use or at registration, names per kind.
#include "gui/GUITestSupport.hpp"
#include "engine/api/Asset.hpp"
#include "engine/services/Asset.hpp"

namespace orx::test
{
	namespace
	{
		using GUIAssets = GUIFixture;

		IOrvexAsset& Assets() { return *OrvexEngine::GetAsset(); }
	}

	TEST_F(GUIAssets, AGUIIsMadeFromItsStyle)
	{
		const GUIStyle style = GUIStyle::fromColor(Color(40, 160, 80, 255));
		ASSERT_TRUE(Assets().registerGUI(u"Menu", style, { u"menu" }, 0));
		EXPECT_FALSE(Assets().guiTable().find(u"Menu")->object);	// made on first use

		const GUI menu = Assets().guiTable().get(u"Menu");
		ASSERT_NE(menu.id(), 0u);
		EXPECT_EQ(Assets().guiTable().get(u"Menu").id(), menu.id());
		const GUIStyle kept = menu.getStyle();
		EXPECT_EQ(kept.frameFill, style.frameFill);
		EXPECT_EQ(kept.face, style.face);
		EXPECT_EQ(kept.text, style.text);

		// Preloaded, it exists at once; a name is refused only within its own kind.
		ASSERT_TRUE(Assets().registerGUI(u"Pause", GUIStyle::fromColor(Color(200, 40, 40, 255)), {}, AssetFlag::Preload));
		ASSERT_TRUE(Assets().guiTable().find(u"Pause")->object);
		EXPECT_NE(Assets().guiTable().find(u"Pause")->object->id(), 0u);
		EXPECT_TRUE(Assets().registerRenderer(u"Menu", RendererState{}, {}, 0));
		EXPECT_FALSE(Assets().registerGUI(u"Menu", GUIStyle::fromColor(Color(0, 0, 0, 255)), {}, 0));
		EXPECT_EQ(Assets().guiTable().get(u"Menu").getStyle().face, style.face);

		// An unknown name gives the Null GUI.
		EXPECT_EQ(Assets().guiTable().get(u"Nothing").id(), 0u);
	}
}

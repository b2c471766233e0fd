// GUIStyle, the colour scheme of one GUI made from one base colour, and GUIProperties, its layout
// settings.
#pragma once
#include <array>
#include "engine/api/Font.hpp"
#include "engine/api/Texture.hpp"
#include "engine/base/Color.hpp"
#include "engine/base/HSV.hpp"
#include "engine/base/Optional.hpp"
#include "engine/base/Vec2.hpp"

namespace orx
{
	struct GUIStyle
	{
		Color frameOuter;
		Color frameFill;
		Color frameInner;
		Color frameHighlight;
		Color line;
		Color outline;
		Color disabledFill;
		Color trackOff;
		Color trackOn;
		Color face;
		Color faceGloss;
		Color hoverFace;
		Color hoverGloss;
		Color hoverGlow;
		Color pressedFace;
		Color pressedGloss;
		Color boxFill;
		Color boxHoverFill = Color(255, 255, 255, 255);
		Optional<Color> background;
		Optional<Color> disabledOverlay;
		Color text = Color(255, 255, 255, 255);
		Optional<Color> textShadow;
		// Shared with the copies of the style.
		Optional<Texture> backgroundTexture;
		bool tileBackground = true;

		// Every colour an offset in HSV from the base colour.
		static GUIStyle fromColor(const Color& base);
	};

	struct GUIProperties
	{
		// Where the gloss quad of buttons, slider handles and switch knobs lies: corner 0 from the
		// widget's top-left, corners 1 and 2 from its top-right pixel, corner 3 from its top-left.
		std::array<Vec2, 4> glossOffsets = { Vec2(1, 1.5), Vec2(-1, 1.5), Vec2(-4, 3.5), Vec2(5, 8) };
		Font font;
		int32 frameThickness = 5;
		// Set from the font.
		int32 rowHeight = 0;
		int32 paddingTop = 10;
		int32 paddingRight = 10;
		int32 paddingBottom = 10;
		int32 paddingLeft = 10;
		int32 spacingH = 10;
		int32 spacingV = 10;
		int32 drawOrder = 0;
		bool visible = true;
		bool enabled = true;
	};
}

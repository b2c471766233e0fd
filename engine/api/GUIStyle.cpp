// GUIStyle: the colour scheme from one base colour.
#include "engine/api/GUIStyle.hpp"

namespace orx
{
	// Derives a whole GUI colour scheme from one base colour by adding fixed hue, saturation and
	// value offsets to it in HSV. The text and hovered box colours stay white whatever the base
	// is.
	GUIStyle GUIStyle::fromColor(const Color& base)
	{
		const HSV b(base);
		// Each colour from a fresh copy of the base.
		const auto offset = [&b](const double dh, const double ds, const double dv, const uint8 alpha = 255)
		{
			return (b + HSV(dh, ds, dv)).toColor(alpha);
		};
		GUIStyle style;
		style.frameOuter = offset(0, 0, -0.5);
		style.frameFill = offset(0, -0.05, -0.05);
		style.frameInner = offset(0, 0, -0.5);
		style.frameHighlight = offset(0, -0.2, 0.25);
		style.line = offset(0, 0, -0.5);
		style.outline = offset(0, 0, -0.5);
		style.disabledFill = offset(0, -0.6, 0.1);
		style.trackOff = offset(0, -0.35, -0.25);
		style.trackOn = offset(8, 0.25, 0.2);
		style.face = offset(0, 0, 0);
		style.faceGloss = offset(0, -0.2, 0.25);
		style.hoverFace = offset(0, -0.3, 0.15);
		style.hoverGloss = offset(0, -0.5, 0.35);
		style.hoverGlow = offset(0, -0.1, 0.6, 80);
		// The pressed pair repeats the saturation and value offsets of the hover pair and differs
		// only by 8 in hue, so change both pairs together.
		style.pressedFace = offset(8, -0.3, 0.15);
		style.pressedGloss = offset(8, -0.5, 0.35);
		// Only the hue follows the base; the fixed saturation and value keep the box pale even for
		// a dark base.
		style.boxFill = HSV(b.h, 0.1, 1.0).toColor();
		style.boxHoverFill = Color(255, 255, 255, 255);
		style.background = offset(0, -0.5, 0.2, 240);
		style.disabledOverlay = offset(0, -0.8, 0.2, 140);
		style.text = Color(255, 255, 255, 255);
		style.textShadow = none;
		style.backgroundTexture = none;
		style.tileBackground = true;
		return style;
	}
}

// The game's named assets: one constant per name, and their registration.
#pragma once
#include "engine/api/Orvex.hpp"
#include "engine/api/Asset.hpp"

namespace hue
{
	namespace Assets
	{
		inline const orx::String BGM = u"BGM";
		inline const orx::String Hit = u"Hit";
		inline const orx::String Explosion = u"Explosion";
		inline const orx::String BlockExplosion = u"BlockExplosion";
		inline const orx::String Inve = u"Inve";
		inline const orx::String Get = u"Get";
		inline const orx::String Block = u"Block";
		inline const orx::String Wall = u"Wall";
		inline const orx::String Item = u"Item";
		inline const orx::String Map1 = u"Map1";
		inline const orx::String Map2 = u"Map2";
		inline const orx::String Map3 = u"Map3";
		inline const orx::String Map4 = u"Map4";
		inline const orx::String BackGraphic = u"BackGraphic";
		inline const orx::String Logo = u"Logo";
	}

	// Registers every asset (nothing is loaded until its first use).
	class GameAssets
	{
	public:
		GameAssets() { RegisterAssets(); }

		static void RegisterAssets();
	};
}

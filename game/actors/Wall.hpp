// CWall: the breakable wall of a map and the fragments it shatters into.
#pragma once
#include <vector>
#include "game/actors/Object.hpp"

namespace hue
{
	struct WallFragment
	{
		Float3 position;
		Float3 velocity; // z stays 0
		float size = 0.0f;
		orx::int32 lifetime = 0;
		orx::int32 age = 0;
		bool dead = false;
	};

	class CWall : public Object
	{
	public:
		static constexpr orx::int32 Intact = 1;
		static constexpr orx::int32 Hit = 5;
		static constexpr orx::int32 Shattered = 0;

		explicit CWall(const Float3& position);

		void update() override;

		void draw() override;

		std::vector<WallFragment> m_fragments;

	private:
		void shatter();
	};
}

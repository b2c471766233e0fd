// Scene: the base of every scene the scene manager runs.
#pragma once

namespace hue
{
	class Scene
	{
	public:
		virtual ~Scene() = default;

		// One frame of update and drawing while the scene is current.
		virtual void update() = 0;

		double m_fade = 0.0;
		bool m_fading = false;
	};
}

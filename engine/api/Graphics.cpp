// Graphics: forwards to the graphics component.
#include "engine/api/Graphics.hpp"
#include "engine/base/DateTime.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx::Graphics
{
	void SaveScreenshot(const FilePath& path)
	{
		IOrvexGraphics* graphics = OrvexEngine::GetGraphics();
		if (graphics == nullptr)
		{
			return;
		}
		const FilePath target = path.empty()
			? FileSystem::InitialPath() + u"/Screenshot/" + DateTime::Now().format(u"yyyyMMdd-HHmmss-SSS") + u".png"
			: path;
		graphics->requestScreenshot(target);
	}

	void SaveScreenshot()
	{
		SaveScreenshot(FilePath());
	}
}

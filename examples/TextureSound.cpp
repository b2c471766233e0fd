// A texture and a sound with keys and mouse: arrow keys move the picture, a left click plays a
// tone (higher towards the right of the window), Space plays it from a file written at start.
#include "engine/api/Orvex.hpp"

using namespace orx;

namespace
{
	// A small checker picture made in code; any PNG, JPEG, BMP, ... file loads the same way.
	Image MakeChecker()
	{
		Image image(64, 64);
		for (uint32 y = 0; y < image.height(); ++y)
		{
			for (uint32 x = 0; x < image.width(); ++x)
			{
				const bool light = ((x / 8) + (y / 8)) % 2 == 0;
				image.data()[y * image.width() + x] = light ? Color(240, 240, 240) : Color(60, 140, 220);
			}
		}
		return image;
	}
}

void Main()
{
	Window::SetTitle(u"Orvex: texture and sound");

	const Texture checker(MakeChecker());
	const Texture circle(u"engine/assets/circle.png"); // shipped in every runtime folder
	const Font font(16);

	// A one-second 660 Hz tone, saved as a WAV file and loaded back.
	const FilePath wavPath = FileSystem::TemporaryFilePath();
	Wave(44100, 44100, 660.0).save(wavPath, AudioFormat::WAVE);
	const Sound fromFile(wavPath);
	FileSystem::Remove(wavPath);

	Vec2 pos(280, 200);
	uint32 last = ElapsedMilliseconds();
	while (System::Update())
	{
		// Frames come as fast as the display takes them: move by the time since the last one.
		const uint32 now = ElapsedMilliseconds();
		const double step = 240.0 * (now - last) / 1000.0; // 240 pixels a second
		last = now;
		if (Input::KeyLeft.pressed()) pos.x -= step;
		if (Input::KeyRight.pressed()) pos.x += step;
		if (Input::KeyUp.pressed()) pos.y -= step;
		if (Input::KeyDown.pressed()) pos.y += step;

		if (Input::MouseL.clicked())
		{
			// Each click is a fresh one-shot voice, so clicks may overlap.
			fromFile.playMulti(0.2 + 0.8 * Mouse::Pos().x / 640.0);
		}
		if (Input::KeySpace.clicked())
		{
			fromFile.play();
		}

		checker.resize(128, 128).draw(pos);
		TextureRegion(circle).draw(Vec2(Mouse::Pos().x - circle.width() / 2.0, Mouse::Pos().y - circle.height() / 2.0));
		// Two lines: at 16 (lines 32 pixels high) the whole help is wider than the window.
		font.draw(u"Arrows: move   Click: tone\nSpace: play   Esc: quit", Vec2(10, 10));
	}
}

// OrvexEngine: creation in the fixed order, deletion in reverse.
#include "engine/core/OrvexEngine.hpp"

namespace orx
{
	OrvexEngine::OrvexEngine()
	{
		// A factory that throws leaves the constructor; the members already made are then
		// destroyed in reverse order of declaration, which is the reverse of creation.
		m_logger.reset(createComponent<IOrvexLogger>());
		m_system.reset(createComponent<IOrvexSystem>());
		m_config.reset(createComponent<IOrvexConfig>());
		m_random.reset(createComponent<IOrvexRandom>());
		m_splash.reset(createComponent<IOrvexSplash>());
		m_window.reset(createComponent<IOrvexWindow>());
		m_notifier.reset(createComponent<IOrvexNotifier>());
		m_gdiplus.reset(createComponent<IOrvexGDIPlus>());
		m_mp3.reset(createComponent<IOrvexMP3>());
		m_mf.reset(createComponent<IOrvexMF>());
		m_fft.reset(createComponent<IOrvexFFT>());
		m_internet.reset(createComponent<IOrvexInternet>());
		m_midi.reset(createComponent<IOrvexMidi>());
		m_clipboard.reset(createComponent<IOrvexClipboard>());
		m_dragdrop.reset(createComponent<IOrvexDragdrop>());
		m_dialog.reset(createComponent<IOrvexDialog>());
		m_profiler.reset(createComponent<IOrvexProfiler>());
		m_recorder.reset(createComponent<IOrvexRecorder>());
		m_input.reset(createComponent<IOrvexInput>());
		m_webcam.reset(createComponent<IOrvexWebcam>());
		m_arMarker.reset(createComponent<IOrvexARMarker>());
		m_kinect.reset(createComponent<IOrvexKinect>());
		m_sound.reset(createComponent<IOrvexSound>());
		m_graphics.reset(createComponent<IOrvexGraphics>());
		m_shader.reset(createComponent<IOrvexShader>());
		m_texture.reset(createComponent<IOrvexTexture>());
		m_sprite.reset(createComponent<IOrvexSprite>());
		m_font.reset(createComponent<IOrvexFont>());
		m_screen.reset(createComponent<IOrvexScreen>());
		m_mesh.reset(createComponent<IOrvexMesh>());
		m_renderer.reset(createComponent<IOrvexRenderer>());
		m_scene.reset(createComponent<IOrvexScene>());
		m_gui.reset(createComponent<IOrvexGUI>());
		m_asset.reset(createComponent<IOrvexAsset>());
		m_addon.reset(createComponent<IOrvexAddon>());

		m_instance = this;
	}

	OrvexEngine::~OrvexEngine()
	{
		// Components may still call others through the registry while they are destroyed,
		// so the global stays set until the last one (the Logger) is gone.
		m_addon.reset();
		m_asset.reset();
		m_gui.reset();
		m_scene.reset();
		m_renderer.reset();
		m_mesh.reset();
		m_screen.reset();
		m_font.reset();
		m_sprite.reset();
		m_texture.reset();
		m_shader.reset();
		m_graphics.reset();
		m_sound.reset();
		m_kinect.reset();
		m_arMarker.reset();
		m_webcam.reset();
		m_input.reset();
		m_recorder.reset();
		m_profiler.reset();
		m_dialog.reset();
		m_dragdrop.reset();
		m_clipboard.reset();
		m_midi.reset();
		m_internet.reset();
		m_fft.reset();
		m_mf.reset();
		m_mp3.reset();
		m_gdiplus.reset();
		m_notifier.reset();
		m_window.reset();
		m_splash.reset();
		m_random.reset();
		m_config.reset();
		m_system.reset();
		m_logger.reset();

		m_instance = nullptr;
	}
}

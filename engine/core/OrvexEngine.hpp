// OrvexEngine: the registry that creates, owns and destroys the 35 engine components.
// Every public function reaches a component through OrvexEngine::m_instance and one accessor.
#pragma once
#include <memory>
#include "engine/core/interfaces/IOrvexLogger.hpp"
#include "engine/core/interfaces/IOrvexSystem.hpp"
#include "engine/core/interfaces/IOrvexConfig.hpp"
#include "engine/core/interfaces/IOrvexRandom.hpp"
#include "engine/core/interfaces/IOrvexSplash.hpp"
#include "engine/core/interfaces/IOrvexWindow.hpp"
#include "engine/core/interfaces/IOrvexNotifier.hpp"
#include "engine/core/interfaces/IOrvexGDIPlus.hpp"
#include "engine/core/interfaces/IOrvexMP3.hpp"
#include "engine/core/interfaces/IOrvexMF.hpp"
#include "engine/core/interfaces/IOrvexFFT.hpp"
#include "engine/core/interfaces/IOrvexInternet.hpp"
#include "engine/core/interfaces/IOrvexMidi.hpp"
#include "engine/core/interfaces/IOrvexClipboard.hpp"
#include "engine/core/interfaces/IOrvexDragdrop.hpp"
#include "engine/core/interfaces/IOrvexDialog.hpp"
#include "engine/core/interfaces/IOrvexProfiler.hpp"
#include "engine/core/interfaces/IOrvexRecorder.hpp"
#include "engine/core/interfaces/IOrvexInput.hpp"
#include "engine/core/interfaces/IOrvexWebcam.hpp"
#include "engine/core/interfaces/IOrvexARMarker.hpp"
#include "engine/core/interfaces/IOrvexKinect.hpp"
#include "engine/core/interfaces/IOrvexSound.hpp"
#include "engine/core/interfaces/IOrvexGraphics.hpp"
#include "engine/core/interfaces/IOrvexShader.hpp"
#include "engine/core/interfaces/IOrvexTexture.hpp"
#include "engine/core/interfaces/IOrvexSprite.hpp"
#include "engine/core/interfaces/IOrvexFont.hpp"
#include "engine/core/interfaces/IOrvexScreen.hpp"
#include "engine/core/interfaces/IOrvexMesh.hpp"
#include "engine/core/interfaces/IOrvexRenderer.hpp"
#include "engine/core/interfaces/IOrvexScene.hpp"
#include "engine/core/interfaces/IOrvexGUI.hpp"
#include "engine/core/interfaces/IOrvexAsset.hpp"
#include "engine/core/interfaces/IOrvexAddon.hpp"

namespace orx
{
	// Fills one unique_ptr per component through the createComponent factories, while the static
	// accessors hand out borrowed pointers that callers must not delete. The constructor sets
	// m_instance last, so until it finishes an accessor yields nullptr even for components already
	// made. The destructor keeps m_instance set while it resets the members one by one, so a
	// component being deleted can still reach those created before it, while those created after
	// it already read as nullptr.
	class OrvexEngine
	{
	public:
		// Creates the components in their fixed order, then publishes the registry.
		OrvexEngine();

		// Deletes the components in reverse order (Addon first, Logger last) and clears the global.
		~OrvexEngine();

		// Declaring the copy operations also suppresses the implicit moves, so the address
		// published in m_instance stays right for the object's whole life.
		OrvexEngine(const OrvexEngine&) = delete;
		OrvexEngine& operator=(const OrvexEngine&) = delete;

		// Does not own the registry: whoever creates the OrvexEngine object must destroy it. The
		// constructor overwrites this pointer without looking at its old value and the destructor
		// clears it, so one registry may live at a time. It is a plain pointer, so other threads
		// may use the accessors only between the end of construction and the start of destruction.
		static inline OrvexEngine* m_instance = nullptr;

		// Each accessor gives nullptr once the registry is gone.
		static IOrvexLogger* GetLogger() noexcept { return m_instance ? m_instance->m_logger.get() : nullptr; }
		// A set m_instance does not prove that the System is there: during teardown m_system is
		// emptied before m_instance is cleared. PostExitEvent therefore tests this result itself.
		static IOrvexSystem* GetSystem() noexcept { return m_instance ? m_instance->m_system.get() : nullptr; }
		// CProfiler::init uses the result without a null test, so it may run only after the
		// constructor has finished.
		static IOrvexConfig* GetConfig() noexcept { return m_instance ? m_instance->m_config.get() : nullptr; }
		static IOrvexRandom* GetRandom() noexcept { return m_instance ? m_instance->m_random.get() : nullptr; }
		static IOrvexSplash* GetSplash() noexcept { return m_instance ? m_instance->m_splash.get() : nullptr; }
		static IOrvexWindow* GetWindow() noexcept { return m_instance ? m_instance->m_window.get() : nullptr; }
		static IOrvexNotifier* GetNotifier() noexcept { return m_instance ? m_instance->m_notifier.get() : nullptr; }
		static IOrvexGDIPlus* GetGDIPlus() noexcept { return m_instance ? m_instance->m_gdiplus.get() : nullptr; }
		static IOrvexMP3* GetMP3() noexcept { return m_instance ? m_instance->m_mp3.get() : nullptr; }
		static IOrvexMF* GetMF() noexcept { return m_instance ? m_instance->m_mf.get() : nullptr; }
		static IOrvexFFT* GetFFT() noexcept { return m_instance ? m_instance->m_fft.get() : nullptr; }
		static IOrvexInternet* GetInternet() noexcept { return m_instance ? m_instance->m_internet.get() : nullptr; }
		static IOrvexMidi* GetMidi() noexcept { return m_instance ? m_instance->m_midi.get() : nullptr; }
		static IOrvexClipboard* GetClipboard() noexcept { return m_instance ? m_instance->m_clipboard.get() : nullptr; }
		static IOrvexDragdrop* GetDragdrop() noexcept { return m_instance ? m_instance->m_dragdrop.get() : nullptr; }
		static IOrvexDialog* GetDialog() noexcept { return m_instance ? m_instance->m_dialog.get() : nullptr; }
		// MakeCreatedHandle tests for nullptr, so a handle made while there is no registry is
		// simply not counted.
		static IOrvexProfiler* GetProfiler() noexcept { return m_instance ? m_instance->m_profiler.get() : nullptr; }
		static IOrvexRecorder* GetRecorder() noexcept { return m_instance ? m_instance->m_recorder.get() : nullptr; }
		static IOrvexInput* GetInput() noexcept { return m_instance ? m_instance->m_input.get() : nullptr; }
		static IOrvexWebcam* GetWebcam() noexcept { return m_instance ? m_instance->m_webcam.get() : nullptr; }
		static IOrvexARMarker* GetARMarker() noexcept { return m_instance ? m_instance->m_arMarker.get() : nullptr; }
		static IOrvexKinect* GetKinect() noexcept { return m_instance ? m_instance->m_kinect.get() : nullptr; }
		static IOrvexSound* GetSound() noexcept { return m_instance ? m_instance->m_sound.get() : nullptr; }
		static IOrvexGraphics* GetGraphics() noexcept { return m_instance ? m_instance->m_graphics.get() : nullptr; }
		static IOrvexShader* GetShader() noexcept { return m_instance ? m_instance->m_shader.get() : nullptr; }
		static IOrvexTexture* GetTexture() noexcept { return m_instance ? m_instance->m_texture.get() : nullptr; }
		static IOrvexSprite* GetSprite() noexcept { return m_instance ? m_instance->m_sprite.get() : nullptr; }
		static IOrvexFont* GetFont() noexcept { return m_instance ? m_instance->m_font.get() : nullptr; }
		static IOrvexScreen* GetScreen() noexcept { return m_instance ? m_instance->m_screen.get() : nullptr; }
		static IOrvexMesh* GetMesh() noexcept { return m_instance ? m_instance->m_mesh.get() : nullptr; }
		static IOrvexRenderer* GetRenderer() noexcept { return m_instance ? m_instance->m_renderer.get() : nullptr; }
		static IOrvexScene* GetScene() noexcept { return m_instance ? m_instance->m_scene.get() : nullptr; }
		static IOrvexGUI* GetGUI() noexcept { return m_instance ? m_instance->m_gui.get() : nullptr; }
		static IOrvexAsset* GetAsset() noexcept { return m_instance ? m_instance->m_asset.get() : nullptr; }
		static IOrvexAddon* GetAddon() noexcept { return m_instance ? m_instance->m_addon.get() : nullptr; }

	private:
		// In creation order.
		std::unique_ptr<IOrvexLogger> m_logger;
		// A further component needs matching edits: a member here, a factory call in the
		// constructor, a reset at the mirrored place in the destructor, and an accessor.
		// unique_ptr deletes through the interface type, so the interface needs a virtual
		// destructor.
		std::unique_ptr<IOrvexSystem> m_system;
		std::unique_ptr<IOrvexConfig> m_config;
		std::unique_ptr<IOrvexRandom> m_random;
		std::unique_ptr<IOrvexSplash> m_splash;
		// If this component's factory throws, Splash, Random, Config, System and Logger are
		// destroyed in that order. The destructor body does not run then, and m_instance has not
		// been set to this object, so they cannot reach each other through the accessors.
		std::unique_ptr<IOrvexWindow> m_window;
		// CNotifier keeps its request in atomics outside the object, so resetting this member does
		// not cancel a pending one.
		std::unique_ptr<IOrvexNotifier> m_notifier;
		std::unique_ptr<IOrvexGDIPlus> m_gdiplus;
		std::unique_ptr<IOrvexMP3> m_mp3;
		std::unique_ptr<IOrvexMF> m_mf;
		std::unique_ptr<IOrvexFFT> m_fft;
		std::unique_ptr<IOrvexInternet> m_internet;
		std::unique_ptr<IOrvexMidi> m_midi;
		std::unique_ptr<IOrvexClipboard> m_clipboard;
		std::unique_ptr<IOrvexDragdrop> m_dragdrop;
		std::unique_ptr<IOrvexDialog> m_dialog;
		// Sound, Texture, Mesh and the others declared below are reset earlier, so the Profiler is
		// still reachable while they are destroyed.
		std::unique_ptr<IOrvexProfiler> m_profiler;
		std::unique_ptr<IOrvexRecorder> m_recorder;
		std::unique_ptr<IOrvexInput> m_input;
		std::unique_ptr<IOrvexWebcam> m_webcam;
		std::unique_ptr<IOrvexARMarker> m_arMarker;
		std::unique_ptr<IOrvexKinect> m_kinect;
		std::unique_ptr<IOrvexSound> m_sound;
		std::unique_ptr<IOrvexGraphics> m_graphics;
		std::unique_ptr<IOrvexShader> m_shader;
		std::unique_ptr<IOrvexTexture> m_texture;
		std::unique_ptr<IOrvexSprite> m_sprite;
		std::unique_ptr<IOrvexFont> m_font;
		std::unique_ptr<IOrvexScreen> m_screen;
		std::unique_ptr<IOrvexMesh> m_mesh;
		std::unique_ptr<IOrvexRenderer> m_renderer;
		std::unique_ptr<IOrvexScene> m_scene;
		std::unique_ptr<IOrvexGUI> m_gui;
		std::unique_ptr<IOrvexAsset> m_asset;
		// unique_ptr::reset stores nullptr before it deletes the old object, so GetAddon already
		// gives nullptr while the Addon's destructor runs, though the other components are still
		// reachable.
		std::unique_ptr<IOrvexAddon> m_addon;
	};
}

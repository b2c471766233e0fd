// The default MIDI output: a FluidSynth synthesiser with a General MIDI soundfont, pulled by the
// active audio mixer as one of its sources.
#include <fluidsynth.h>
#include <algorithm>
#include <array>
#include "engine/platform/audio/Mixer.hpp"
#include "engine/platform/midi/MidiOutput.hpp"

namespace orx::platform::midi
{
	namespace
	{
		// Frames rendered per synthesiser call; a mixer period is mixed in as many blocks as it needs.
		constexpr int BlockFrames = 256;

		// Renders the synthesiser in blocks and adds the result to the mixer's interleaved stereo
		// buffer. It borrows the synth pointer, so its owner must detach it before deleting the
		// synth.
		class SynthSource final : public audio::Source
		{
		public:
			explicit SynthSource(fluid_synth_t* synth)
				: m_synth(synth)
			{
			}

			~SynthSource() override
			{
				detachFromMixer();
			}

			// Adds to out and does not overwrite it, because other sources may already have mixed
			// into the same period. A call for 600 frames runs as blocks of 256, 256 and 88.
			void mixInto(float* out, const std::uint32_t frames, std::uint32_t, const float master) override
			{
				for (std::uint32_t done = 0; done < frames;)
				{
					const int count = static_cast<int>(std::min<std::uint32_t>(BlockFrames, frames - done));
					// Cleared first because the render call's result is not checked: a block it
					// did not fill then adds silence, not the previous block again.
					m_left.fill(0.0f);
					m_right.fill(0.0f);
					fluid_synth_write_float(m_synth, count, m_left.data(), 0, 1, m_right.data(), 0, 1);
					// Two floats per frame, left then right, so frame 256 starts at float 512.
					float* frame = out + std::size_t(done) * 2;
					for (int i = 0; i < count; ++i)
					{
						frame[2 * i] += m_left[i] * master;
						frame[2 * i + 1] += m_right[i] * master;
					}
					done += static_cast<std::uint32_t>(count);
				}
			}

		private:
			fluid_synth_t* m_synth;
			std::array<float, BlockFrames> m_left{};
			std::array<float, BlockFrames> m_right{};
		};

		// Owns the settings and the synth, and holds the source that lends the synth to the mixer.
		// Messages go straight to the synth and are heard in the blocks rendered after them.
		class FluidSynthOutput final : public Output
		{
		public:
			FluidSynthOutput(fluid_settings_t* settings, fluid_synth_t* synth)
				: m_settings(settings)
				, m_synth(synth)
				, m_source(synth)
			{
			}

			~FluidSynthOutput() override
			{
				// The order matters: detach first so that the mixer stops pulling from the synth,
				// then delete the synth, and the settings last because the synth was built on
				// them. The source's own destructor would detach too late, after this body has
				// run.
				m_source.detachFromMixer();
				delete_fluid_synth(m_synth);
				delete_fluid_settings(m_settings);
			}

			void attach(audio::Mixer& mixer)
			{
				mixer.addSource(m_source);
			}

			void shortMessage(const std::uint32_t message) override
			{
				// Unpacks the bytes from the low end: 0x00643C90 is status 0x90 on channel 0, key
				// 0x3C, velocity 0x64. Masking the data bytes with 0x7F keeps them in the MIDI
				// range of 0 to 127.
				const int status = message & 0xFF;
				const int channel = status & 0x0F;
				const int data1 = (message >> 8) & 0x7F;
				const int data2 = (message >> 16) & 0x7F;
				switch (status & 0xF0)
				{
				case 0x80:
					fluid_synth_noteoff(m_synth, channel, data1);
					break;
				case 0x90:
					// Velocity 0 is a note-off; FluidSynth takes it so.
					fluid_synth_noteon(m_synth, channel, data1, data2);
					break;
				case 0xA0:
					fluid_synth_key_pressure(m_synth, channel, data1, data2);
					break;
				case 0xB0:
					fluid_synth_cc(m_synth, channel, data1, data2);
					break;
				case 0xC0:
					fluid_synth_program_change(m_synth, channel, data1);
					break;
				case 0xD0:
					fluid_synth_channel_pressure(m_synth, channel, data1);
					break;
				case 0xE0:
					// Joins two 7-bit halves, low half first, into 0 to 16383. Data bytes 0x00 and
					// 0x40 give 8192, the centre position.
					fluid_synth_pitch_bend(m_synth, channel, data1 | (data2 << 7));
					break;
				default:
					// System common and real-time messages mean nothing to the synthesiser.
					break;
				}
			}

			void longMessage(const std::uint8_t* data, std::uint32_t length) override
			{
				// FluidSynth takes the bytes between 0xF0 and 0xF7.
				if (length < 2 || data[0] != 0xF0)
				{
					return;
				}
				// Strips the frame: the six bytes F0 7E 7F 09 01 F7 become the four between the
				// ends. The closing F7 is optional here, and the length check above guarantees at
				// least one byte to look at after F0.
				++data;
				--length;
				if (data[length - 1] == 0xF7)
				{
					--length;
				}
				fluid_synth_sysex(m_synth, reinterpret_cast<const char*>(data), static_cast<int>(length), nullptr, nullptr, nullptr, 0);
			}

		private:
			fluid_settings_t* m_settings;
			fluid_synth_t* m_synth;
			SynthSource m_source;
		};

		void QuietLog(int, const char*, void*)
		{
		}
	}

	std::unique_ptr<Output> OpenFluidSynth(OpenResult& result)
	{
		audio::Mixer* mixer = audio::Mixer::Active();
		const char* soundFont = SoundFontPath();
		if (!mixer || !*soundFont)
		{
			result = OpenResult::NoDevice;
			return nullptr;
		}

		// The engine reports the failures that matter itself.
		fluid_set_log_function(FLUID_WARN, &QuietLog, nullptr);
		fluid_set_log_function(FLUID_INFO, &QuietLog, nullptr);
		fluid_set_log_function(FLUID_DBG, &QuietLog, nullptr);

		fluid_settings_t* settings = new_fluid_settings();
		if (!settings)
		{
			result = OpenResult::NoMemory;
			return nullptr;
		}
		// Must be set before the synth is created, which reads it then; a rate other than the
		// mixer's would play at the wrong pitch and speed.
		fluid_settings_setnum(settings, "synth.sample-rate", double(mixer->sampleRate()));
		fluid_synth_t* synth = new_fluid_synth(settings);
		if (!synth)
		{
			delete_fluid_settings(settings);
			result = OpenResult::NoMemory;
			return nullptr;
		}
		if (fluid_synth_sfload(synth, soundFont, 1) == FLUID_FAILED)
		{
			delete_fluid_synth(synth);
			delete_fluid_settings(settings);
			result = OpenResult::NoDevice;
			return nullptr;
		}
		// From here the output owns both handles, so the failure paths above free them by hand and
		// nothing below does.
		auto output = std::make_unique<FluidSynthOutput>(settings, synth);
		// Attached last, so the mixer can only pull from a synth whose soundfont is loaded.
		output->attach(*mixer);
		result = OpenResult::Opened;
		return output;
	}
}

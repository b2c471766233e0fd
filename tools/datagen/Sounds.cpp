// The game's sounds: "BGM", an upbeat minor-key action loop; "Inve", a bright major-key loop for
// the menu and rainbow mode; and the four effects.
#include "Sounds.hpp"
#include <cstdio>
#include <string>
#include <vector>
#include "Synth.hpp"

namespace datagen
{
	namespace
	{
		using namespace synth;

		// Notes as MIDI numbers; Rest holds a step of silence.
		constexpr int Rest = -1;
		constexpr int C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71;
		constexpr int C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, Gs5 = 80, A5 = 81, B5 = 83;
		constexpr int C6 = 84, D6 = 86, E6 = 88, G6 = 91;

		struct Step
		{
			int note;
			int eighths;
		};

		struct Chord
		{
			int root;	// bass note
			int notes[3];
		};

		// A lead voice: a pulse with a slowly turning duty cycle, a touch of delayed vibrato and a
		// filter that opens at the attack.
		std::vector<double> Lead(int note, double seconds, double brightness)
		{
			auto out = Samples(seconds + 0.12);
			Oscillator osc, sub;
			Filter filter;
			const double hz = NoteHz(note);
			for (size_t i = 0; i < out.size(); ++i)
			{
				const double t = i / Rate;
				const double vibrato = 1 + 0.004 * std::min(1.0, std::max(0.0, (t - 0.12) * 6)) * std::sin(TwoPi * 5.5 * t);
				const double duty = 0.3 + 0.12 * std::sin(TwoPi * 0.7 * t);
				const double raw = 0.75 * osc.pulse(hz * vibrato, duty) + 0.35 * sub.triangle(hz * vibrato / 2);
				const double cutoff = hz * (2.5 + brightness * 5 * std::exp(-t / 0.09));
				out[i] = filter.step(raw, cutoff, 0.9) * Adsr(t, 0.006, 0.12, 0.7, seconds * 0.92, 0.08);
			}
			return out;
		}

		// A bell: two-operator FM with a decaying index.
		std::vector<double> Bell(int note, double seconds)
		{
			auto out = Samples(seconds + 0.4);
			Oscillator carrier, modulator;
			const double hz = NoteHz(note);
			for (size_t i = 0; i < out.size(); ++i)
			{
				const double t = i / Rate;
				const double index = 2.2 * std::exp(-t / 0.15);
				const double m = modulator.sine(hz * 3.5);
				out[i] = std::sin(TwoPi * carrier.phase + index * m) * std::exp(-t / 0.35) * Adsr(t, 0.002, 1, 1, seconds + 0.1, 0.25);
				carrier.advance(hz / Rate);
			}
			return out;
		}

		// A bass: saw and square an octave apart through a plucked resonant low-pass.
		std::vector<double> Bass(int note, double seconds)
		{
			auto out = Samples(seconds + 0.03);
			Oscillator saw, square;
			Filter filter;
			const double hz = NoteHz(note);
			for (size_t i = 0; i < out.size(); ++i)
			{
				const double t = i / Rate;
				const double raw = 0.7 * saw.saw(hz) + 0.5 * square.pulse(hz / 2, 0.5);
				const double cutoff = 180 + 1500 * std::exp(-t / 0.06);
				out[i] = filter.step(raw, cutoff, 2.2) * Adsr(t, 0.003, 0.1, 0.75, seconds * 0.85, 0.03);
			}
			return out;
		}

		// The three notes of a chord on two slightly detuned voices each; wave(oscillator, hz) gives
		// a voice's sample, shape(filter, sum, t) the output at time t.
		template <class WaveShape, class Shape>
		std::vector<double> ChordVoices(const int (&notes)[3], double seconds, double detune, WaveShape wave, Shape shape)
		{
			auto out = Samples(seconds);
			Filter filter;
			Oscillator oscs[6];
			for (size_t i = 0; i < out.size(); ++i)
			{
				double sum = 0;
				for (int v = 0; v < 6; ++v)
				{
					sum += wave(oscs[v], NoteHz(notes[v % 3]) * (v < 3 ? 1 - detune : 1 + detune));
				}
				out[i] = shape(filter, sum, i / Rate);
			}
			return out;
		}

		// A short chord stab of detuned saws.
		std::vector<double> Stab(const int (&notes)[3], double seconds, double cutoffHz)
		{
			return ChordVoices(notes, seconds + 0.06, 0.003, [](Oscillator& osc, double hz) { return osc.saw(hz); },
				[&](Filter& filter, double sum, double t) {
					return filter.step(sum / 4, cutoffHz * (0.6 + 0.8 * std::exp(-t / 0.05)), 1.0) * Adsr(t, 0.004, 0.08, 0.5, seconds, 0.05);
				});
		}

		// A soft pad: the chord held with a slow swell.
		std::vector<double> Pad(const int (&notes)[3], double seconds)
		{
			return ChordVoices(notes, seconds + 0.3, 0.004, [](Oscillator& osc, double hz) { return osc.triangle(hz); },
				[&](Filter& filter, double sum, double t) { return filter.step(sum / 5, 1800, 0.7) * Adsr(t, 0.25, 1, 1, seconds, 0.3); });
		}

		void PlayMelody(Bus& bus, const std::vector<Step>& melody, double eighth, double gain, double pan, double brightness)
		{
			double at = 0;
			for (const Step& step : melody)
			{
				if (step.note != Rest)
				{
					bus.add(at, Lead(step.note, step.eighths * eighth, brightness), gain, pan);
				}
				at += step.eighths * eighth;
			}
		}

		// 140 beats a minute, eight bars in A minor: Am F C G Am F G E.
		orx::Wave MakeBgm()
		{
			constexpr double Beat = 60.0 / 140, Eighth = Beat / 2, Bar = Beat * 4;
			const Chord chords[8] = {
				{ A4 - 24, { A4, C5, E5 } }, { F4 - 24, { A4, C5, F5 } }, { C4 - 12, { G4, C5, E5 } }, { G4 - 24, { G4, B4, D5 } },
				{ A4 - 24, { A4, C5, E5 } }, { F4 - 24, { A4, C5, F5 } }, { G4 - 24, { G4, B4, D5 } }, { E4 - 24, { Gs5 - 12, B4, E5 } },
			};
			const std::vector<Step> melody = {
				{ A4, 2 }, { C5, 2 }, { E5, 2 }, { D5, 1 }, { C5, 1 },
				{ A4, 3 }, { F4, 1 }, { A4, 2 }, { C5, 2 },
				{ G4, 2 }, { C5, 2 }, { E5, 2 }, { G5, 1 }, { E5, 1 },
				{ D5, 4 }, { B4, 2 }, { G4, 2 },
				{ A4, 1 }, { B4, 1 }, { C5, 1 }, { E5, 1 }, { A5, 2 }, { G5, 1 }, { E5, 1 },
				{ F5, 2 }, { E5, 1 }, { D5, 1 }, { C5, 2 }, { A4, 2 },
				{ B4, 2 }, { D5, 2 }, { G5, 2 }, { F5, 1 }, { D5, 1 },
				{ E5, 2 }, { B4, 2 }, { Gs5, 3 }, { Rest, 1 },
			};
			Bus mix(Bar * 8, true), lead(Bar * 8, true);
			PlayMelody(lead, melody, Eighth, 0.30, 0.1, 1.0);
			lead.echo(Eighth * 1.5, 0.45, 0.35, 4);
			mix.add(lead, 1.0);
			for (int bar = 0; bar < 8; ++bar)
			{
				const double start = bar * Bar;
				const Chord& chord = chords[bar];
				for (int e = 0; e < 8; ++e)
				{
					// Octave-jumping eighths drive the bass.
					mix.add(start + e * Eighth, Bass(chord.root + (e % 2 ? 12 : 0), Eighth * 0.9), 0.34);
					// Chord stabs on the off-beats.
					if (e % 2 == 1)
					{
						mix.add(start + e * Eighth, Stab(chord.notes, Eighth * 0.45, 2600), 0.16, e % 4 == 1 ? -0.35 : 0.35);
					}
					mix.add(start + e * Eighth, HiHat(100 + bar * 8 + e, e % 2 ? 0.05 : 0.025), e % 2 ? 0.12 : 0.08, 0.25);
				}
				for (int beat = 0; beat < 4; ++beat)
				{
					if (beat % 2 == 0)
					{
						mix.add(start + beat * Beat, Kick(), 0.75);
					}
					else
					{
						mix.add(start + beat * Beat, Snare(200 + bar * 4 + beat), 0.42, -0.1);
					}
				}
				// A push kick before the third beat of every other bar, a snare fill closing every fourth.
				if (bar % 2 == 1)
				{
					mix.add(start + 2.5 * Beat, Kick(0.7), 0.6);
				}
				if (bar % 4 == 3)
				{
					for (int s = 0; s < 4; ++s)
					{
						mix.add(start + 3 * Beat + s * Eighth / 2, Snare(300 + bar * 4 + s), 0.18 + s * 0.05, 0.2);
					}
				}
			}
			return mix.toWave(0.89);
		}

		// 160 beats a minute, eight bars in C major: C Am F G C Am F-G C, with running bell arpeggios.
		orx::Wave MakeInve()
		{
			constexpr double Beat = 60.0 / 160, Eighth = Beat / 2, Sixteenth = Beat / 4, Bar = Beat * 4;
			const Chord chords[8] = {
				{ C4 - 24, { C5, E5, G5 } }, { A4 - 36, { A4, C5, E5 } }, { F4 - 24, { F4, A4, C5 } }, { G4 - 24, { G4, B4, D5 } },
				{ C4 - 24, { C5, E5, G5 } }, { A4 - 36, { A4, C5, E5 } }, { F4 - 24, { F4, A4, C5 } }, { C4 - 24, { C5, E5, G5 } },
			};
			const std::vector<Step> melody = {
				{ E5, 1 }, { G5, 1 }, { C6, 2 }, { B5, 1 }, { G5, 1 }, { E5, 2 },
				{ A5, 2 }, { E5, 1 }, { C5, 1 }, { E5, 2 }, { A5, 2 },
				{ F5, 1 }, { A5, 1 }, { C6, 2 }, { A5, 1 }, { F5, 1 }, { A5, 2 },
				{ G5, 2 }, { B5, 2 }, { D6, 3 }, { Rest, 1 },
				{ E6, 1 }, { D6, 1 }, { C6, 1 }, { G5, 1 }, { E5, 1 }, { G5, 1 }, { C6, 2 },
				{ C6, 1 }, { B5, 1 }, { A5, 2 }, { E5, 2 }, { A5, 2 },
				{ F5, 1 }, { A5, 1 }, { C6, 2 }, { B5, 1 }, { D6, 1 }, { G6, 2 },
				{ E6, 2 }, { C6, 2 }, { G5, 2 }, { C6, 2 },
			};
			Bus mix(Bar * 8, true), lead(Bar * 8, true);
			PlayMelody(lead, melody, Eighth, 0.24, -0.05, 1.6);
			lead.echo(Eighth * 1.5, 0.4, 0.3, 3);
			mix.add(lead, 1.0);
			// The seventh bar turns to G halfway.
			const Chord turn = { G4 - 24, { G4, B4, D5 } };
			for (int bar = 0; bar < 8; ++bar)
			{
				const double start = bar * Bar;
				for (int half = 0; half < 2; ++half)
				{
					const Chord& chord = bar == 6 && half == 1 ? turn : chords[bar];
					const double from = start + half * 2 * Beat;
					mix.add(from, Pad(chord.notes, 2 * Beat), 0.10);
					for (int s = 0; s < 8; ++s)
					{
						// Arpeggio up and down the chord over two octaves.
						static const int pattern[8] = { 0, 1, 2, 3, 4, 3, 2, 1 };
						const int k = pattern[s];
						const int note = chord.notes[k % 3] + 12 * (k / 3) + 12;
						mix.add(from + s * Sixteenth, Bell(note, Sixteenth), 0.085, (s % 2 ? 0.5 : -0.5));
					}
					for (int e = 0; e < 4; ++e)
					{
						mix.add(from + e * Eighth, Bass(chord.root + (e % 2 ? 12 : 0), Eighth * 0.8), 0.28);
						mix.add(from + e * Eighth, HiHat(500 + bar * 8 + half * 4 + e, 0.03), e % 2 ? 0.14 : 0.08, -0.2);
					}
				}
				for (int beat = 0; beat < 4; ++beat)
				{
					mix.add(start + beat * Beat, Kick(0.9), 0.6);
					if (beat % 2 == 1)
					{
						mix.add(start + beat * Beat, Clap(600 + bar * 4 + beat), 0.45, 0.1);
					}
				}
			}
			return mix.toWave(0.89);
		}

		// A dull knock: a falling sine thump with a short click.
		orx::Wave MakeHit()
		{
			Bus bus(0.3, false);
			auto thump = Samples(0.28);
			Oscillator osc, ring;
			Noise noise(11);
			Filter filter;
			for (size_t i = 0; i < thump.size(); ++i)
			{
				const double t = i / Rate;
				const double body = osc.sine(90 + 260 * std::exp(-t / 0.025)) * std::exp(-t / 0.07);
				const double knock = ring.sine(720) * std::exp(-t / 0.03) * 0.25;
				const double click = filter.step(noise.next(), 3500, 0.8) * std::exp(-t / 0.006);
				thump[i] = body + knock + 0.7 * click;
			}
			bus.add(0, thump, 1.0);
			return bus.toWave(0.9);
		}

		// A boom: a low sweep under noise whose filter closes, with crackle in the tail.
		orx::Wave MakeExplosion()
		{
			constexpr double Length = 1.6;
			Bus bus(Length, false);
			for (int side = 0; side < 2; ++side)
			{
				auto rumble = Samples(Length);
				Noise noise(21 + side);
				Filter filter, body;
				for (size_t i = 0; i < rumble.size(); ++i)
				{
					const double t = i / Rate;
					const double cutoff = 250 + 5500 * std::exp(-t / 0.12);
					const double envelope = std::min(1.0, t / 0.004) * (0.65 * std::exp(-t / 0.35) + 0.35 * std::exp(-t / 0.9));
					rumble[i] = (filter.step(noise.next(), cutoff, 0.8) + 0.6 * body.step(noise.next(), 120, 1.5)) * envelope;
				}
				bus.add(0, rumble, 0.8, side ? 0.6 : -0.6);
			}
			auto boom = Samples(1.0);
			Oscillator osc;
			for (size_t i = 0; i < boom.size(); ++i)
			{
				const double t = i / Rate;
				boom[i] = osc.sine(38 + 70 * std::exp(-t / 0.08)) * std::exp(-t / 0.3);
			}
			bus.add(0, boom, 0.9);
			Noise scatter(31);
			for (int k = 0; k < 30; ++k)
			{
				const double start = 0.08 + std::pow(scatter.uniform(0, 1), 1.6) * 1.1;
				auto crack = Samples(0.02);
				Noise grain(40 + k);
				for (size_t i = 0; i < crack.size(); ++i)
				{
					crack[i] = grain.next() * std::exp(-(i / Rate) / 0.004);
				}
				bus.add(start, crack, 0.25 * (1.2 - start / 1.2), scatter.uniform(-0.8, 0.8));
			}
			return bus.toWave(0.8);
		}

		// Breaking glass: a bright crash, then many small inharmonic tinkles falling away.
		orx::Wave MakeBlockExplosion()
		{
			constexpr double Length = 1.0;
			Bus bus(Length, false);
			for (int side = 0; side < 2; ++side)
			{
				auto crash = Samples(0.3);
				Noise noise(51 + side);
				Filter filter;
				for (size_t i = 0; i < crash.size(); ++i)
				{
					const double t = i / Rate;
					filter.step(noise.next(), 3000, 0.7);
					crash[i] = filter.high() * std::min(1.0, t / 0.002) * std::exp(-t / 0.05);
				}
				bus.add(0, crash, 0.6, side ? 0.5 : -0.5);
			}
			Noise scatter(61);
			for (int k = 0; k < 55; ++k)
			{
				const double start = 0.01 + std::pow(scatter.uniform(0, 1), 2.2) * 0.7;
				const double hz = scatter.uniform(2200, 7500);
				const double decay = scatter.uniform(0.02, 0.09);
				auto tink = Samples(decay * 6);
				Oscillator a, b;
				for (size_t i = 0; i < tink.size(); ++i)
				{
					const double t = i / Rate;
					tink[i] = (a.sine(hz) + 0.6 * b.sine(hz * 1.47)) * std::exp(-t / decay);
				}
				bus.add(start, tink, 0.12 * (1.0 - start), scatter.uniform(-0.9, 0.9));
			}
			return bus.toWave(0.75);
		}

		// A pick-up chime: a quick rising arpeggio with a shimmering top note.
		orx::Wave MakeGet()
		{
			constexpr double Length = 0.6;
			Bus bus(Length, false);
			const int notes[4] = { C6 - 12, E6 - 12, G6 - 12, C6 };
			for (int n = 0; n < 4; ++n)
			{
				const double start = n * 0.055;
				const double hold = n == 3 ? 0.3 : 0.05;
				auto tone = Samples(hold + 0.2);
				Oscillator square, bell;
				const double hz = NoteHz(notes[n]);
				for (size_t i = 0; i < tone.size(); ++i)
				{
					const double t = i / Rate;
					const double tremolo = n == 3 ? 1 + 0.25 * std::sin(TwoPi * 18 * t) : 1;
					tone[i] = (0.5 * square.pulse(hz, 0.25) + 0.6 * bell.sine(hz * 2)) * tremolo * Adsr(t, 0.002, 0.06, 0.6, hold, 0.15);
				}
				bus.add(start, tone, 0.5, (n - 1.5) * 0.25);
			}
			return bus.toWave(0.85);
		}

		bool Save(const orx::Wave& wave, const std::filesystem::path& folder, const char* name)
		{
			const std::filesystem::path path = folder / name;
			if (!wave.save(orx::FilePath(path.u16string()), orx::AudioFormat::MP3))
			{
				std::fprintf(stderr, "cannot encode %s\n", path.string().c_str());
				return false;
			}
			return true;
		}
	}

	bool WriteSounds(const std::filesystem::path& folder)
	{
		return Save(MakeBgm(), folder, "BGM.mp3") && Save(MakeInve(), folder, "Inve.mp3") && Save(MakeHit(), folder, "Hit.mp3")
			&& Save(MakeExplosion(), folder, "Explosion.mp3") && Save(MakeBlockExplosion(), folder, "BlockExplosion.mp3")
			&& Save(MakeGet(), folder, "Get.mp3");
	}
}

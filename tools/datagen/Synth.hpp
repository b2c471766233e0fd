// A small synthesiser: band-limited oscillators, envelopes, filters, drums and a stereo mix bus
// that can wrap around for seamless loops.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include "engine/audio/Wave.hpp"

namespace datagen::synth
{
	constexpr double Rate = 44100.0;
	constexpr double TwoPi = 6.283185307179586;

	// Frequency of a MIDI note number (69 = A4 = 440 Hz).
	inline double NoteHz(int note)
	{
		return 440.0 * std::pow(2.0, (note - 69) / 12.0);
	}

	// Deterministic white noise in -1..1.
	class Noise
	{
	public:
		explicit Noise(uint32_t seed) : m_state(seed * 2654435761u + 1) {}

		double next()
		{
			m_state ^= m_state << 13;
			m_state ^= m_state >> 17;
			m_state ^= m_state << 5;
			return (m_state & 0xffffff) / 8388607.5 - 1.0;
		}

		double uniform(double lo, double hi) { return lo + (hi - lo) * (next() + 1) / 2; }

	private:
		uint32_t m_state;
	};

	// The polynomial correction that removes most aliasing at a step of a naive waveform.
	inline double PolyBlep(double t, double dt)
	{
		if (t < dt)
		{
			t /= dt;
			return t + t - t * t - 1.0;
		}
		if (t > 1.0 - dt)
		{
			t = (t - 1.0) / dt;
			return t * t + t + t + 1.0;
		}
		return 0.0;
	}

	struct Oscillator
	{
		double phase = 0;

		double saw(double hz)
		{
			const double dt = hz / Rate;
			const double v = 2 * phase - 1 - PolyBlep(phase, dt);
			advance(dt);
			return v;
		}

		double pulse(double hz, double duty)
		{
			const double dt = hz / Rate;
			double v = phase < duty ? 1.0 : -1.0;
			v += PolyBlep(phase, dt);
			v -= PolyBlep(std::fmod(phase + 1 - duty, 1.0), dt);
			advance(dt);
			return v;
		}

		double triangle(double hz)
		{
			const double v = 1 - 4 * std::fabs(phase - 0.5);
			advance(hz / Rate);
			return v;
		}

		double sine(double hz)
		{
			const double v = std::sin(TwoPi * phase);
			advance(hz / Rate);
			return v;
		}

		void advance(double dt)
		{
			phase += dt;
			phase -= std::floor(phase);
		}
	};

	// Attack, decay to sustain, then release after `hold` seconds; t in seconds.
	inline double Adsr(double t, double attack, double decay, double sustain, double hold, double release)
	{
		if (t < 0)
		{
			return 0;
		}
		double level;
		if (t < attack)
		{
			level = t / attack;
		}
		else
		{
			level = sustain + (1 - sustain) * std::exp(-(t - attack) / std::max(decay, 1e-4));
		}
		if (t > hold)
		{
			const double held = hold < attack ? hold / attack : sustain + (1 - sustain) * std::exp(-(hold - attack) / std::max(decay, 1e-4));
			const double since = t - hold;
			level = since >= release ? 0 : held * (1 - since / release);
		}
		return level;
	}

	// A state-variable filter (Chamberlin), stable for cut-offs up to about a sixth of the rate.
	struct Filter
	{
		double low = 0, band = 0;

		// Returns the low-pass output; high() and bandPass() give the others for the same step.
		double step(double input, double cutoffHz, double resonance)
		{
			const double f = 2 * std::sin(3.141592653589793 * std::min(cutoffHz, Rate / 6.5) / Rate);
			const double q = 1.0 / std::max(resonance, 0.5);
			low += f * band;
			m_high = input - low - q * band;
			band += f * m_high;
			return low;
		}

		double high() const { return m_high; }

		double bandPass() const { return band; }

	private:
		double m_high = 0;
	};

	// A stereo mix bus. With `wrap`, writes past the end continue at the start, so note tails and
	// echoes cross the loop point seamlessly.
	class Bus
	{
	public:
		Bus(double seconds, bool wrap)
			: m_left(static_cast<size_t>(seconds * Rate), 0.0), m_right(m_left.size(), 0.0), m_wrap(wrap)
		{
		}

		size_t size() const { return m_left.size(); }

		// Adds a mono signal at `start` seconds, panned -1 (left) .. 1 (right).
		void add(double start, const std::vector<double>& signal, double gain, double pan = 0)
		{
			const double leftGain = gain * std::sqrt((1 - pan) / 2) * 1.41421356;
			const double rightGain = gain * std::sqrt((1 + pan) / 2) * 1.41421356;
			const size_t first = static_cast<size_t>(std::llround(start * Rate));
			for (size_t i = 0; i < signal.size(); ++i)
			{
				size_t at = first + i;
				if (at >= size())
				{
					if (!m_wrap)
					{
						break;
					}
					at %= size();
				}
				m_left[at] += signal[i] * leftGain;
				m_right[at] += signal[i] * rightGain;
			}
		}

		// Adds another bus in place.
		void add(const Bus& other, double gain)
		{
			for (size_t i = 0; i < std::min(size(), other.size()); ++i)
			{
				m_left[i] += other.m_left[i] * gain;
				m_right[i] += other.m_right[i] * gain;
			}
		}

		// A ping-pong echo of the bus onto itself (wrapping like the notes).
		void echo(double delaySeconds, double feedback, double mix, int repeats)
		{
			const std::vector<double> dryLeft = m_left, dryRight = m_right;
			const size_t delay = static_cast<size_t>(delaySeconds * Rate);
			double gain = mix;
			for (int k = 1; k <= repeats; ++k, gain *= feedback)
			{
				const bool swap = k % 2 == 1;
				for (size_t i = 0; i < size(); ++i)
				{
					size_t at = i + delay * k;
					if (at >= size())
					{
						if (!m_wrap)
						{
							break;
						}
						at %= size();
					}
					m_left[at] += (swap ? dryRight[i] : dryLeft[i]) * gain;
					m_right[at] += (swap ? dryLeft[i] : dryRight[i]) * gain;
				}
			}
		}

		// Soft-clips, scales the peak to `peak` and writes 16-bit stereo.
		orx::Wave toWave(double peak) const
		{
			double loudest = 1e-9;
			for (size_t i = 0; i < size(); ++i)
			{
				loudest = std::max({ loudest, std::fabs(std::tanh(m_left[i])), std::fabs(std::tanh(m_right[i])) });
			}
			orx::Wave wave(size(), static_cast<orx::uint32>(Rate));
			const double scale = peak / loudest * 32767.0;
			for (size_t i = 0; i < size(); ++i)
			{
				wave[i].left = static_cast<orx::int16>(std::lround(std::tanh(m_left[i]) * scale));
				wave[i].right = static_cast<orx::int16>(std::lround(std::tanh(m_right[i]) * scale));
			}
			return wave;
		}

	private:
		std::vector<double> m_left;
		std::vector<double> m_right;
		bool m_wrap;
	};

	inline std::vector<double> Samples(double seconds)
	{
		return std::vector<double>(static_cast<size_t>(seconds * Rate), 0.0);
	}

	// Drums.

	inline std::vector<double> Kick(double level = 1.0)
	{
		auto out = Samples(0.35);
		Oscillator osc;
		Noise noise(7);
		for (size_t i = 0; i < out.size(); ++i)
		{
			const double t = i / Rate;
			const double hz = 45 + 110 * std::exp(-t / 0.03);
			out[i] = level * (std::sin(TwoPi * osc.phase) * std::exp(-t / 0.16) + 0.3 * noise.next() * std::exp(-t / 0.004));
			osc.advance(hz / Rate);
		}
		return out;
	}

	inline std::vector<double> Snare(uint32_t seed, double level = 1.0)
	{
		auto out = Samples(0.25);
		Oscillator tone;
		Noise noise(seed);
		Filter filter;
		for (size_t i = 0; i < out.size(); ++i)
		{
			const double t = i / Rate;
			filter.step(noise.next(), 5000, 0.7);
			const double body = tone.sine(185 + 40 * std::exp(-t / 0.02)) * std::exp(-t / 0.05);
			out[i] = level * (0.55 * body + 0.9 * filter.bandPass() * std::exp(-t / 0.07));
		}
		return out;
	}

	inline std::vector<double> HiHat(uint32_t seed, double decay, double level = 1.0)
	{
		auto out = Samples(decay * 6);
		Noise noise(seed);
		Filter filter;
		for (size_t i = 0; i < out.size(); ++i)
		{
			const double t = i / Rate;
			filter.step(noise.next(), 6500, 0.6);
			out[i] = level * filter.high() * std::exp(-t / decay);
		}
		return out;
	}

	inline std::vector<double> Clap(uint32_t seed, double level = 1.0)
	{
		auto out = Samples(0.3);
		Noise noise(seed);
		Filter filter;
		for (size_t i = 0; i < out.size(); ++i)
		{
			const double t = i / Rate;
			// Three quick slaps and a short tail.
			double envelope = std::exp(-t / 0.06);
			for (double slap : { 0.0, 0.011, 0.022 })
			{
				if (t >= slap)
				{
					envelope += std::exp(-(t - slap) / 0.005);
				}
			}
			filter.step(noise.next(), 1400, 1.2);
			out[i] = level * filter.bandPass() * envelope * 0.8;
		}
		return out;
	}
}

// CFFT: magnitude spectra of 256 to 16384 points by a radix-4 transform over fixed tables.
#pragma once
#include <memory>
#include "engine/core/interfaces/IOrvexFFT.hpp"

namespace orx
{
	class CFFT final : public IOrvexFFT
	{
	public:
		static constexpr uint32 MaxPoints = 16384;

		void init() override;

		void analyze(const float* samples, uint32 count, FFTSampleLength size) override;

		void analyzeWave(const Wave& wave, uint32 pos, FFTSampleLength size) override;

		void analyzeSound(const Sound& sound, FFTSampleLength size) override;

		const float* getResult() override;

		// Whether this processor runs the eight-lane kernels; they are used when it does.
		static bool VectorCodeAvailable();

		// The plain kernels (false) or the eight-lane ones where available (true); both give the
		// same bits.
		void setVectorCode(bool on);

	private:
		struct AlignedFree
		{
			void operator()(float* p) const;
		};

		// The twiddle tables of N, level after level.
		const float* twiddles(uint32 points) const;

		float* input() const;

		float* result() const;

		void zeroResult();

		void transform(uint32 points);

		std::unique_ptr<float[], AlignedFree> m_block;

		// Per size, from N - 256 on: the position the stages leave bin k at.
		std::unique_ptr<uint16[]> m_order;

		bool m_vector = false;

		// How many floats of the result area the last analysis wrote; the rest is zero.
		uint32 m_resultUsed = 0;
	};
}

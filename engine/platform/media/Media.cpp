// FFmpeg 5.1 behind the media layer: libavformat, libavcodec and libswresample.
#include "engine/platform/media/Media.hpp"
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

// The FFmpeg headers are plain C and carry no linkage guard, so without this block their functions
// would get C++ names and fail to link.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#include "engine/platform/audio/StereoFrames.hpp"

namespace orx::platform::media
{
	namespace
	{
		// Wave sizes are uint32 byte counts of 4-byte frames.
		constexpr std::size_t MaxFrames = 0x3FFFFFFF;

		void Quiet()
		{
			// The initialiser of a local static runs once, even with several threads arriving
			// together. The log level it sets belongs to the whole process.
			static const bool done = [] { av_log_set_level(AV_LOG_QUIET); return true; }();
			(void)done;
		}

		std::string ErrorText(const char* what, const int code)
		{
			// av_strerror fills the buffer with a generic text even for a code it doesn't know, so
			// the result reads like "avio_open: No such file or directory" or at least names the
			// call.
			char text[AV_ERROR_MAX_STRING_SIZE] = {};
			av_strerror(code, text, sizeof(text));
			return std::string(what) + ": " + text;
		}

		// FFmpeg's freeing functions mostly take the address of a pointer and null it. Here that
		// is the deleter's own copy, since unique_ptr has already let go of its pointer.
		struct InputCloser { void operator()(AVFormatContext* c) const { avformat_close_input(&c); } };
		struct OutputCloser
		{
			void operator()(AVFormatContext* c) const
			{
				// avformat_free_context doesn't close the file, so a failed transcode would leak
				// the descriptor without this. pb is null before avio_open and after a successful
				// run's avio_closep; formats with AVFMT_NOFILE do their own input and output.
				if (c->pb && !(c->oformat->flags & AVFMT_NOFILE))
				{
					avio_closep(&c->pb);
				}
				avformat_free_context(c);
			}
		};
		struct CodecCloser { void operator()(AVCodecContext* c) const { avcodec_free_context(&c); } };
		struct SwrCloser { void operator()(SwrContext* c) const { swr_free(&c); } };
		struct FrameCloser { void operator()(AVFrame* f) const { av_frame_free(&f); } };
		struct PacketCloser { void operator()(AVPacket* p) const { av_packet_free(&p); } };
		struct FifoCloser { void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); } };

		using Input = std::unique_ptr<AVFormatContext, InputCloser>;
		using Output = std::unique_ptr<AVFormatContext, OutputCloser>;
		using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
		using Resampler = std::unique_ptr<SwrContext, SwrCloser>;
		using Frame = std::unique_ptr<AVFrame, FrameCloser>;
		using Packet = std::unique_ptr<AVPacket, PacketCloser>;
		using Fifo = std::unique_ptr<AVAudioFifo, FifoCloser>;

		// An opened input with its first audio stream's decoder.
		struct Source
		{
			Input format;
			Codec decoder;
			// Index into format->streams. Packets of other streams are read too and are dropped by
			// comparing against it.
			int stream = -1;
		};

		enum class Opened
		{
			Yes,
			NoContext,
			NoFile,
			NoStreamInfo,
			NoAudio,
		};

		// Steps that testing::FailTranscodeAt makes fail.
		TranscodeStep& ForcedStep()
		{
			// Process-wide and in force until set again. None equals no step that is compared with
			// it, so an ordinary run passes every check.
			static TranscodeStep step = TranscodeStep::None;
			return step;
		}

		// Fills source as far as it gets; on failure its owner releases whatever was set. Only
		// Transcode passes transcoding, so a forced step doesn't disturb Decode or ReadInfo.
		Opened OpenSource(const std::string& path, Source& source, std::string& error, const bool transcoding = false)
		{
			Quiet();
			// avformat_open_input would make the context itself when given null. Making it here
			// lets a failed allocation be told apart from a file that doesn't open.
			AVFormatContext* format = avformat_alloc_context();
			if (!format || (transcoding && ForcedStep() == TranscodeStep::SourceContext))
			{
				avformat_free_context(format);
				error = "avformat_alloc_context";
				return Opened::NoContext;
			}
			if (transcoding && ForcedStep() == TranscodeStep::SourceFile)
			{
				avformat_free_context(format);
				error = "avformat_open_input";
				return Opened::NoFile;
			}
			// On failure the context is freed and set to null.
			if (const int r = avformat_open_input(&format, path.c_str(), nullptr, nullptr); r < 0)
			{
				error = ErrorText("avformat_open_input", r);
				return Opened::NoFile;
			}
			// Ownership moves only now: avformat_open_input frees the context itself when it
			// fails, and an owner set earlier would free it a second time.
			source.format.reset(format);
			// Reads some packets ahead, because formats with sparse headers reveal their stream
			// parameters and duration only in the data. The packets are kept and still come out of
			// av_read_frame.
			if (const int r = avformat_find_stream_info(format, nullptr); r < 0)
			{
				error = ErrorText("avformat_find_stream_info", r);
				return Opened::NoStreamInfo;
			}
			const AVCodec* codec = nullptr;
			// FFmpeg ranks the audio streams, so with several of them the choice need not be the
			// lowest index. It also supplies the decoder, and passes over streams for which it has
			// none.
			source.stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
			if (source.stream < 0 || !codec || (transcoding && ForcedStep() == TranscodeStep::SourceAudio))
			{
				error = "no audio stream";
				return Opened::NoAudio;
			}
			source.decoder.reset(avcodec_alloc_context3(codec));
			if (!source.decoder
				|| avcodec_parameters_to_context(source.decoder.get(), format->streams[source.stream]->codecpar) < 0)
			{
				error = "decoder parameters";
				return Opened::NoAudio;
			}
			if (const int r = avcodec_open2(source.decoder.get(), codec, nullptr); r < 0)
			{
				error = ErrorText("avcodec_open2", r);
				return Opened::NoAudio;
			}
			return Opened::Yes;
		}

		// A layout with a known channel order (files may carry only a count).
		AVChannelLayout KnownLayout(const AVChannelLayout& layout)
		{
			// The caller owns the result and must uninit it or hand it on. A bare count of 2
			// becomes stereo, and a count of 0 is treated as 1 and becomes mono.
			AVChannelLayout result{};
			if (layout.order == AV_CHANNEL_ORDER_UNSPEC || layout.nb_channels <= 0)
			{
				av_channel_layout_default(&result, std::max(layout.nb_channels, 1));
			}
			else
			{
				av_channel_layout_copy(&result, &layout);
			}
			return result;
		}

		// Converts decoded frames to one output format, rebuilding itself when the input format changes
		// mid-stream.
		class Converter
		{
		public:
			// The output side is fixed here for the converter's life; the layout is copied, so the
			// caller's need not outlive it. There is no resampler until the first prepare, because
			// the input format is known only from a decoded frame.
			Converter(const AVChannelLayout& outLayout, const AVSampleFormat outFormat, const int outRate)
				: m_outFormat(outFormat), m_outRate(outRate)
			{
				av_channel_layout_copy(&m_outLayout, &outLayout);
			}

			~Converter()
			{
				av_channel_layout_uninit(&m_outLayout);
				av_channel_layout_uninit(&m_inLayout);
			}

			// Must succeed for a frame before that frame is converted. An unchanged format keeps
			// the resampler, and with it the samples it holds back between calls; rebuilding for
			// each frame would lose them.
			bool prepare(const AVFrame& frame)
			{
				AVChannelLayout in = KnownLayout(frame.ch_layout);
				const bool same = m_swr && frame.format == m_inFormat && frame.sample_rate == m_inRate
					&& av_channel_layout_compare(&in, &m_inLayout) == 0;
				if (same)
				{
					av_channel_layout_uninit(&in);
					return true;
				}
				av_channel_layout_uninit(&m_inLayout);
				// A plain struct assignment hands the layout over to the member, so in is not
				// released on this path. The old member was released just above.
				m_inLayout = in;
				m_inFormat = frame.format;
				m_inRate = frame.sample_rate;
				SwrContext* swr = nullptr;
				if (swr_alloc_set_opts2(&swr, &m_outLayout, m_outFormat, m_outRate, &m_inLayout,
						static_cast<AVSampleFormat>(m_inFormat), m_inRate, 0, nullptr) < 0)
				{
					return false;
				}
				// Owned before swr_init, so a failed init leaks nothing. get() is then non-null
				// although the resampler is unusable, which is why both callers stop when prepare
				// returns false.
				m_swr.reset(swr);
				return swr_init(swr) >= 0;
			}

			// Output frames for count input frames, at most.
			int outCount(const int count) const
			{
				// Counts samples still buffered in the resampler as well as the new ones, so a
				// count of 0 gives the size of the tail. It needs a resampler, so callers test
				// get() first.
				return static_cast<int>(swr_get_out_samples(m_swr.get(), count));
			}

			SwrContext* get() const { return m_swr.get(); }

		private:
			AVChannelLayout m_outLayout{};
			AVSampleFormat m_outFormat;
			int m_outRate;
			AVChannelLayout m_inLayout{};
			int m_inFormat = -1;
			int m_inRate = 0;
			Resampler m_swr;
		};

		struct AudioChoice
		{
			const char* codec;
			int sampleRate;
			std::int64_t bitRate;
		};

		// The encoder of the mode: 0 AAC by the quality's row (96, 128 or 192 kbit/s), 1 WMA, any other
		// MP3; false for an AAC quality outside 0..2.
		bool ChooseAudio(const std::int32_t mode, const std::int32_t quality, AudioChoice& choice)
		{
			// quality matters for AAC alone: 2 gives 48000 Hz at 192 kbit/s, 3 is refused. A mode
			// such as 7 gets the MP3 encoder here and is turned down later, when ContainerOf
			// returns null.
			if (mode == ModeAAC)
			{
				static constexpr AudioChoice rows[] = {
					{ "aac", 44100, 96000 }, { "aac", 44100, 128000 }, { "aac", 48000, 192000 }
				};
				if (quality < 0 || quality > 2)
				{
					return false;
				}
				choice = rows[quality];
				return true;
			}
			choice = mode == ModeWMA ? AudioChoice{ "wmav2", 44100, 128000 } : AudioChoice{ "libmp3lame", 44100, 128000 };
			return true;
		}

		// The container of the mode; null for modes outside 0..2.
		const char* ContainerOf(const std::int32_t mode)
		{
			switch (mode)
			{
			case ModeAAC:
				// These are libavformat's short muxer names; "ipod" is its MPEG-4 audio variant
				// (M4A).
				return "ipod";
			case ModeWMA:
				return "asf";
			case ModeMP3:
				return "mp3";
			default:
				return nullptr;
			}
		}

		// Sends one frame (or the flush, when frame is null) and writes every packet that comes out.
		bool EncodeAndWrite(AVCodecContext* encoder, const AVFrame* frame, AVFormatContext* output,
			AVStream* stream, std::string& error)
		{
			if (const int r = avcodec_send_frame(encoder, frame); r < 0)
			{
				error = ErrorText("avcodec_send_frame", r);
				return false;
			}
			Packet packet(av_packet_alloc());
			if (!packet)
			{
				error = "av_packet_alloc";
				return false;
			}
			// One frame may yield no packet or several, so the encoder is emptied after each send.
			// EAGAIN means it wants more input; AVERROR_EOF comes after the flush, when nothing is
			// left.
			for (;;)
			{
				const int r = avcodec_receive_packet(encoder, packet.get());
				if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
				{
					return true;
				}
				if (r < 0)
				{
					error = ErrorText("avcodec_receive_packet", r);
					return false;
				}
				// The encoder counts in samples, while the muxer may have picked another unit when
				// the header was written. At 44100 Hz, a pts of 44100 becomes 1000 in a stream
				// that counts milliseconds.
				av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
				packet->stream_index = stream->index;
				// The call takes over the packet's reference and leaves it blank, so the same
				// packet can be filled again on the next round.
				if (const int w = av_interleaved_write_frame(output, packet.get()); w < 0)
				{
					error = ErrorText("av_interleaved_write_frame", w);
					return false;
				}
			}
		}

		// step names the part that is running, so that it tells where a failure stopped.
		bool RunTranscode(Source& source, const std::string& destination, const std::int32_t mode,
			const std::int32_t quality, TranscodeStep& step, std::string& error)
		{
			// AudioOutput is used twice: here for choosing the settings, and again further down
			// for opening the encoder, once the encoder has been found and the container made.
			step = TranscodeStep::AudioOutput;
			AudioChoice choice{};
			if (!ChooseAudio(mode, quality, choice) || ForcedStep() == step)
			{
				error = "no settings for this quality";
				return false;
			}
			step = TranscodeStep::NoEncoder;
			const AVCodec* codec = avcodec_find_encoder_by_name(choice.codec);
			if (!codec || ForcedStep() == step)
			{
				error = std::string("no encoder ") + choice.codec;
				return false;
			}
			step = TranscodeStep::Container;
			const char* container = ContainerOf(mode);
			if (!container || ForcedStep() == step)
			{
				error = "no container for this mode";
				return false;
			}
			// Transcode builds the same name to rename or remove the file, so the two suffixes
			// must stay equal. The container is passed by name below, since ".part" tells FFmpeg
			// nothing.
			const std::string partPath = destination + ".part";
			AVFormatContext* rawOutput = nullptr;
			if (avformat_alloc_output_context2(&rawOutput, nullptr, container, partPath.c_str()) < 0 || !rawOutput)
			{
				error = std::string("no container ") + container;
				return false;
			}
			Output output(rawOutput);

			step = TranscodeStep::AudioOutput;
			Codec encoder(avcodec_alloc_context3(codec));
			if (!encoder)
			{
				error = "avcodec_alloc_context3";
				return false;
			}
			AVChannelLayout stereo{};
			av_channel_layout_default(&stereo, 2);
			av_channel_layout_copy(&encoder->ch_layout, &stereo);
			encoder->sample_rate = choice.sampleRate;
			// The encoder's first listed sample format is taken, and the converter is later built
			// to produce exactly that. Planar float stands in when the encoder lists none.
			encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
			encoder->bit_rate = choice.bitRate;
			// One tick is one sample, so timestamps are simply running sample counts.
			encoder->time_base = AVRational{ 1, choice.sampleRate };
			// Such containers, MPEG-4 among them, keep the codec's setup data in their header
			// instead of in the packets. The encoder must know before avcodec_open2, so the
			// container is created first.
			if (output->oformat->flags & AVFMT_GLOBALHEADER)
			{
				encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
			}
			if (const int r = avcodec_open2(encoder.get(), codec, nullptr); r < 0)
			{
				error = ErrorText("avcodec_open2", r);
				return false;
			}

			step = TranscodeStep::OutputPath;
			// An empty destination would otherwise make a file called just ".part" in the working
			// directory.
			if (destination.empty() || ForcedStep() == step)
			{
				error = "empty output path";
				return false;
			}
			step = TranscodeStep::Output;
			AVStream* stream = avformat_new_stream(output.get(), nullptr);
			if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder.get()) < 0 || ForcedStep() == step)
			{
				error = "avformat_new_stream";
				return false;
			}
			// This is only a proposal: avformat_write_header may replace it, so EncodeAndWrite
			// reads the stream's value afresh for each packet.
			stream->time_base = encoder->time_base;
			if (const int r = avio_open(&output->pb, partPath.c_str(), AVIO_FLAG_WRITE); r < 0)
			{
				error = ErrorText("avio_open", r);
				return false;
			}
			// The step stays at Session to the end, so decoding, converting, encoding and closing
			// failures are all reported under it and differ only in the error text.
			step = TranscodeStep::Session;
			if (ForcedStep() == step)
			{
				error = "session";
				return false;
			}
			if (const int r = avformat_write_header(output.get(), nullptr); r < 0)
			{
				error = ErrorText("avformat_write_header", r);
				return false;
			}

			// An encoder that accepts frames of any length reports 0; 1152 samples are then used.
			// The fifo starts with room for four frames and grows when a write needs more.
			const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1152;
			Fifo fifo(av_audio_fifo_alloc(encoder->sample_fmt, 2, frameSize * 4));
			Frame decoded(av_frame_alloc());
			Frame chunk(av_frame_alloc());
			Packet packet(av_packet_alloc());
			if (!fifo || !decoded || !chunk || !packet)
			{
				error = "allocation";
				return false;
			}
			Converter converter(stereo, encoder->sample_fmt, encoder->sample_rate);
			std::int64_t pts = 0;
			std::int64_t encodedFrames = 0;

			// Moves whole encoder frames from the fifo into the encoder; with last set, the rest too.
			auto drain = [&](const bool last) -> bool
			{
				// With a frameSize of 1024 and 2500 samples waiting, two frames leave with pts 0
				// and 1024, and 452 samples stay. With last set those follow at pts 2048. Encoders
				// with a fixed frame size take a short frame only at the very end, so last belongs
				// to the flush.
				while (av_audio_fifo_size(fifo.get()) >= frameSize
					|| (last && av_audio_fifo_size(fifo.get()) > 0))
				{
					const int count = std::min(av_audio_fifo_size(fifo.get()), frameSize);
					// The encoder may still hold references to the previous buffers, so new ones
					// are allocated for each frame. av_frame_get_buffer expects a frame without
					// buffers and would leak the old ones.
					av_frame_unref(chunk.get());
					chunk->nb_samples = count;
					chunk->format = encoder->sample_fmt;
					chunk->sample_rate = encoder->sample_rate;
					av_channel_layout_copy(&chunk->ch_layout, &encoder->ch_layout);
					if (av_frame_get_buffer(chunk.get(), 0) < 0
						|| av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(chunk->data), count) != count)
					{
						error = "fifo";
						return false;
					}
					chunk->pts = pts;
					pts += count;
					encodedFrames += count;
					if (!EncodeAndWrite(encoder.get(), chunk.get(), output.get(), stream, error))
					{
						return false;
					}
				}
				return true;
			};

			// Converts one decoded frame (or the resampler's tail, when frame is null) into the fifo.
			auto convert = [&](const AVFrame* frame) -> bool
			{
				if (frame && !converter.prepare(*frame))
				{
					error = "swr_init";
					return false;
				}
				// No frame was ever decoded, so there is no tail to fetch. The run then ends at
				// the "no audio" check.
				if (!converter.get())
				{
					return true;
				}
				const int outCount = converter.outCount(frame ? frame->nb_samples : 0);
				if (outCount <= 0)
				{
					return true;
				}
				uint8_t** planes = nullptr;
				if (av_samples_alloc_array_and_samples(&planes, nullptr, 2, outCount, encoder->sample_fmt, 0) < 0)
				{
					error = "av_samples_alloc";
					return false;
				}
				// A null input makes the resampler give out what it held back. extended_data is
				// used because planar audio with more than eight channels doesn't fit in the
				// frame's data array.
				const int got = swr_convert(converter.get(), planes, outCount,
					frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, frame ? frame->nb_samples : 0);
				bool ok = got >= 0;
				if (ok && got > 0)
				{
					ok = av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(planes), got) == got;
				}
				// All planes share one allocation that starts at planes[0]; the pointer array is a
				// second one and must go last.
				av_freep(&planes[0]);
				av_freep(&planes);
				if (!ok)
				{
					error = "swr_convert";
				}
				// Draining after each conversion keeps less than one encoder frame waiting in the
				// fifo, however long the source is.
				return ok && drain(false);
			};

			auto receiveAll = [&]() -> bool
			{
				for (;;)
				{
					const int r = avcodec_receive_frame(source.decoder.get(), decoded.get());
					if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
					{
						return true;
					}
					if (r < 0)
					{
						error = ErrorText("avcodec_receive_frame", r);
						return false;
					}
					const bool ok = convert(decoded.get());
					av_frame_unref(decoded.get());
					if (!ok)
					{
						return false;
					}
				}
			};

			for (;;)
			{
				const int r = av_read_frame(source.format.get(), packet.get());
				if (r == AVERROR_EOF)
				{
					break;
				}
				if (r < 0)
				{
					error = ErrorText("av_read_frame", r);
					return false;
				}
				bool ok = true;
				if (packet->stream_index == source.stream)
				{
					// receiveAll empties the decoder after each packet, so the next send isn't
					// refused for a full queue. Unlike Decode, a packet the decoder rejects ends
					// the transcode.
					ok = avcodec_send_packet(source.decoder.get(), packet.get()) >= 0 && receiveAll();
					// receiveAll and the steps below it leave a more exact text; this one is
					// filled in only when the send itself failed.
					if (!ok && error.empty())
					{
						error = "avcodec_send_packet";
					}
				}
				av_packet_unref(packet.get());
				if (!ok)
				{
					return false;
				}
			}
			// The order follows the data: the decoder's last frames, the resampler's tail, the
			// short remainder in the fifo, then the encoder's delayed packets. Flushing a later
			// stage sooner would cut off the end of the sound.
			if (avcodec_send_packet(source.decoder.get(), nullptr) < 0 || !receiveAll() || !convert(nullptr)
				|| !drain(true) || !EncodeAndWrite(encoder.get(), nullptr, output.get(), stream, error))
			{
				if (error.empty())
				{
					error = "flush";
				}
				return false;
			}
			if (encodedFrames == 0)
			{
				error = "no audio";
				return false;
			}
			if (const int r = av_write_trailer(output.get()); r < 0)
			{
				error = ErrorText("av_write_trailer", r);
				return false;
			}
			// Closed here rather than in the deleter, so that a failure of the last buffered
			// write, as on a full disk, is still reported. It also nulls pb, which keeps the
			// deleter from closing it again.
			if (const int r = avio_closep(&output->pb); r < 0)
			{
				error = ErrorText("avio_close", r);
				return false;
			}
			return true;
		}
	}

	DecodeResult Decode(const std::string& path, DecodedAudio& out, std::string& error)
	{
		out = DecodedAudio{};
		Source source;
		switch (OpenSource(path, source, error))
		{
		case Opened::Yes:
			break;
		case Opened::NoAudio:
			return DecodeResult::Failed;
		default:
			return DecodeResult::NotOpened;
		}
		Frame frame(av_frame_alloc());
		Packet packet(av_packet_alloc());
		if (!frame || !packet)
		{
			error = "allocation";
			return DecodeResult::Failed;
		}

		// The first frame fixes the output: its rate, and mono or stereo (more channels are mixed down).
		std::unique_ptr<Converter> converter;
		// Set by the first frame and fixed from then on, since the converter's output layout and
		// the sample counts in scratch both depend on it.
		bool mono = false;
		std::vector<std::int16_t> scratch;

		// Appends one decoded frame, or the resampler's tail for null, to out.frames. If the first
		// frame is 44100 Hz and a later one 48000 Hz, the later one is resampled to 44100.
		auto convert = [&](const AVFrame* f) -> bool
		{
			if (f && !converter)
			{
				mono = f->ch_layout.nb_channels == 1;
				AVChannelLayout layout{};
				av_channel_layout_default(&layout, mono ? 1 : 2);
				out.sampleRate = static_cast<std::uint32_t>(f->sample_rate);
				converter = std::make_unique<Converter>(layout, AV_SAMPLE_FMT_S16, f->sample_rate);
			}
			if (!converter)
			{
				return true;
			}
			if (f && !converter->prepare(*f))
			{
				error = "swr_init";
				return false;
			}
			if (!converter->get())
			{
				return true;
			}
			const int capacity = converter->outCount(f ? f->nb_samples : 0);
			if (capacity <= 0)
			{
				return true;
			}
			const int channels = mono ? 1 : 2;
			// The capacity is an upper bound and mono takes one sample per frame here but two in
			// out.frames, so the conversion goes through scratch and only the frames really
			// produced are appended.
			scratch.resize(std::size_t(capacity) * channels);
			uint8_t* planes[1] = { reinterpret_cast<uint8_t*>(scratch.data()) };
			const int got = swr_convert(converter->get(), planes, capacity,
				f ? const_cast<const uint8_t**>(f->extended_data) : nullptr, f ? f->nb_samples : 0);
			if (got < 0)
			{
				error = "swr_convert";
				return false;
			}
			// frames holds two samples per frame, hence the halving. At the limit, 0x3FFFFFFF
			// frames of 4 bytes make 0xFFFFFFFC bytes, which still fits a uint32.
			if (out.frames.size() / 2 + std::size_t(got) > MaxFrames)
			{
				error = "too long";
				return false;
			}
			const std::size_t first = out.frames.size();
			out.frames.resize(first + std::size_t(got) * 2);
			audio::CopyAsStereo16(out.frames.data() + first, scratch.data(), std::size_t(got), mono);
			return true;
		};

		auto receiveAll = [&]() -> bool
		{
			for (;;)
			{
				const int r = avcodec_receive_frame(source.decoder.get(), frame.get());
				if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
				{
					return true;
				}
				if (r < 0)
				{
					// A damaged packet ends decoding with what came before it.
					return true;
				}
				const bool ok = convert(frame.get());
				av_frame_unref(frame.get());
				if (!ok)
				{
					return false;
				}
			}
		};

		for (;;)
		{
			const int r = av_read_frame(source.format.get(), packet.get());
			if (r < 0)
			{
				break;	// end of file, or a truncated one: keep what was decoded
			}
			bool ok = true;
			if (packet->stream_index == source.stream)
			{
				// A damaged packet is skipped; the decoder resynchronises on the next one.
				avcodec_send_packet(source.decoder.get(), packet.get());
				ok = receiveAll();
			}
			av_packet_unref(packet.get());
			if (!ok)
			{
				out = DecodedAudio{};
				return DecodeResult::Failed;
			}
		}
		// A null packet starts the decoder's flush, so the frames it delayed come out in
		// receiveAll. The resampler's tail follows through convert(nullptr).
		avcodec_send_packet(source.decoder.get(), nullptr);
		if (!receiveAll() || !convert(nullptr))
		{
			out = DecodedAudio{};
			return DecodeResult::Failed;
		}
		if (out.frames.empty())
		{
			error = "no audio decoded";
			out = DecodedAudio{};
			return DecodeResult::Empty;
		}
		return DecodeResult::Decoded;
	}

	std::optional<MediaInfo> ReadInfo(const std::string& path)
	{
		Source source;
		std::string error;
		// This sets up the decoder as well, so a file whose audio can't be decoded gives no
		// information even if its header is readable.
		if (OpenSource(path, source, error) != Opened::Yes)
		{
			return std::nullopt;
		}
		const AVFormatContext* format = source.format.get();
		const AVStream* stream = format->streams[source.stream];
		if (format->duration == AV_NOPTS_VALUE || format->duration < 0)
		{
			return std::nullopt;
		}
		// The audio stream's own rate is preferred. The container's rate serves when the stream
		// has none, and covers the other streams too.
		std::int64_t bitRate = stream->codecpar->bit_rate > 0 ? stream->codecpar->bit_rate : format->bit_rate;
		if (bitRate <= 0)
		{
			return std::nullopt;
		}
		MediaInfo info;
		// AV_TIME_BASE is a million ticks per second and the division drops the fraction, so
		// 183900000 gives 183 seconds.
		info.durationSeconds = static_cast<std::uint32_t>(format->duration / AV_TIME_BASE);
		info.bitRate = static_cast<std::uint32_t>(std::min<std::int64_t>(bitRate, 0xFFFFFFFF));
		// Tags of the whole file come first; formats such as Ogg keep them on the stream instead.
		const AVDictionaryEntry* title = av_dict_get(format->metadata, "title", nullptr, 0);
		if (!title)
		{
			title = av_dict_get(stream->metadata, "title", nullptr, 0);
		}
		if (title && title->value)
		{
			info.title = title->value;
		}
		return info;
	}

	bool CanEncode(const std::int32_t mode)
	{
		AudioChoice choice{};
		const char* container = ContainerOf(mode);
		// Quality 1 is just a valid row, so that AAC isn't refused for its quality. Encoder and
		// muxer are looked up by name because an FFmpeg build may lack either; libmp3lame, for
		// one, is an optional library.
		return container && ChooseAudio(mode, 1, choice) && avcodec_find_encoder_by_name(choice.codec)
			&& av_guess_format(container, nullptr, nullptr);
	}

	bool Transcode(const std::string& source, const std::string& destination, const std::int32_t mode,
		const std::int32_t quality, TranscodeFailure& failure)
	{
		Quiet();
		failure = TranscodeFailure{};
		Source input;
		switch (OpenSource(source, input, failure.reason, true))
		{
		case Opened::Yes:
			break;
		case Opened::NoContext:
			failure.step = TranscodeStep::SourceContext;
			return false;
		case Opened::NoFile:
			failure.step = TranscodeStep::SourceFile;
			return false;
		default:
			failure.step = TranscodeStep::SourceAudio;
			return false;
		}
		const std::string partPath = destination + ".part";
		// The output file is closed by the time this returns, on failure too, because
		// RunTranscode's locals own it. Removing or renaming it afterwards is therefore in order.
		if (!RunTranscode(input, destination, mode, quality, failure.step, failure.reason))
		{
			if (!destination.empty())
			{
				::unlink(partPath.c_str());
			}
			return false;
		}
		// The part file lies in the same directory, so the rename replaces an existing destination
		// in one step, and readers see either the old file or the complete new one.
		if (std::rename(partPath.c_str(), destination.c_str()) != 0)
		{
			::unlink(partPath.c_str());
			failure.step = TranscodeStep::Session;
			failure.reason = "rename";
			return false;
		}
		// A successful run leaves step at Session, so it is set back to None.
		failure = TranscodeFailure{};
		return true;
	}

	namespace testing
	{
		void FailTranscodeAt(const TranscodeStep step)
		{
			// Stays in force for later transcodes until None is passed.
			ForcedStep() = step;
		}
	}
}

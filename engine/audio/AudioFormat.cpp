// Audio files: format detection, the WAV reader and writer, Ogg Vorbis through libvorbis, and the
// forwarders of MP3, AAC and WMA to their components.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>
#include "engine/api/Log.hpp"
#include "engine/audio/WAVFile.hpp"
#include "engine/audio/Wave.hpp"
#include "engine/base/BinaryReader.hpp"
#include "engine/base/BinaryWriter.hpp"
#include "engine/base/FileSystem.hpp"
#include "engine/base/Format.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/platform/audio/StereoFrames.hpp"
#include "engine/platform/text/Unicode.hpp"

namespace orx
{
	namespace
	{
		// Frames a Wave can hold: its byte size is a uint32.
		constexpr uint64 MaxFrames = 0x3FFFFFFF;

		// Bytes asked of each ov_read, and the frames they fill at most (mono widened to stereo).
		constexpr size_t VorbisReadBytes = 4096;
		// Mono is the larger case: 4096 bytes are 2048 frames of 2 bytes, against 1024 stereo
		// frames of 4. Once widened, those 2048 frames take 8192 bytes of the Wave.
		constexpr size_t ReadRoomFrames = VorbisReadBytes / 2;
		// Frames of audio per byte of file that a stated length may claim before it is doubted;
		// music takes 2 to 10, long silence more (which then grows the Wave as it decodes).
		constexpr uint64 VorbisFramesPerByte = 48;

		// Both tags are known here only so that decodeWAV can refuse them.
		constexpr uint16 FormatTagALaw = 6;
		constexpr uint16 FormatTagMuLaw = 7;

		constexpr uint8 AsfHeaderGuid[16] = {
			0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C
		};

		void LogBadFile(const FilePath& path, const char16_t* why)
		{
			Log(6, Format(u"Wave::load() : ファイル\"", path, u"\" を読み込めませんでした (", why, u")。"));
		}

		// Full scale is symmetric: 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16383 after
		// truncation. NaN has to be caught first, because clamp would let it through to the
		// integer cast.
		int16 FloatToSample(const float value)
		{
			// NaN becomes silence; values beyond full scale are clamped.
			if (!(value == value))
			{
				return 0;
			}
			return static_cast<int16>(std::trunc(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
		}

		// Writes through a sibling file that replaces path only when everything was written.
		class SafeFile
		{
		public:
			// The partial file sits beside the target, so the final step is a rename within one
			// directory.
			explicit SafeFile(const FilePath& path) : m_path(path), m_part(path + u".part") {}

			// Covers every early return of the encoders. Their file must be closed by then, which
			// is why they declare the SafeFile before the writer or close the FILE first.
			~SafeFile()
			{
				if (!m_committed)
				{
					FileSystem::Remove(m_part);
				}
			}

			const FilePath& partPath() const { return m_part; }

			bool commit()
			{
				// A failed rename leaves the flag false, so the destructor still removes the
				// partial file.
				m_committed = FileSystem::Rename(m_part, m_path, true);
				return m_committed;
			}

		private:
			FilePath m_path;
			FilePath m_part;
			bool m_committed = false;
		};

		// Looks at the contents first and falls back on the extension for MP3 and AAC. The reader
		// is rewound because decodeWAV reads the same header again; a file shorter than 16 bytes
		// is Unknown.
		AudioFormat detectAudioFormat(BinaryReader& reader)
		{
			uint8 head[16] = {};
			const int64 got = reader.read(head, 16);
			reader.setPos(0);
			if (got < 16)
			{
				return AudioFormat::Unknown;
			}
			if (std::memcmp(head, "RIFF", 4) == 0)
			{
				return AudioFormat::WAVE;
			}
			if (std::memcmp(head, "Ogg", 3) == 0)
			{
				return AudioFormat::OGG;
			}
			if (std::memcmp(head, AsfHeaderGuid, 16) == 0)
			{
				return AudioFormat::WMA;
			}
			const String extension = FileSystem::Extension(reader.path());
			if (extension == u"mp3")
			{
				return AudioFormat::MP3;
			}
			if (extension == u"m4a")
			{
				return AudioFormat::AAC;
			}
			return AudioFormat::Unknown;
		}

		// Used for saving, when there are no contents to inspect. Unknown ends up as WAV in
		// saveWave.
		AudioFormat audioFormatFromExtension(const FilePath& path)
		{
			const String extension = FileSystem::Extension(path);
			if (extension == u"wav") return AudioFormat::WAVE;
			if (extension == u"ogg") return AudioFormat::OGG;
			if (extension == u"mp3") return AudioFormat::MP3;
			if (extension == u"m4a") return AudioFormat::AAC;
			if (extension == u"wma") return AudioFormat::WMA;
			return AudioFormat::Unknown;
		}

		struct ChunkHeader
		{
			char id[4];
			uint32 size;
		};

		// Reads chunk headers from position on until one has the id; position is then its data start.
		bool findChunk(BinaryReader& reader, int64& position, const char* id, ChunkHeader& header)
		{
			const int64 fileSize = reader.size();
			for (;;)
			{
				// Fewer than 8 bytes left cannot hold a header, so the search ends. Each round
				// moves on by at least 8 bytes, so even chunks of size 0 cannot stall it.
				if (position + 8 > fileSize || reader.setPos(position) != position || !reader.read(header))
				{
					return false;
				}
				// Chunk data is padded to an even length: a chunk at 12 with size 17 has its data
				// at 20 and the next header at 38.
				const int64 dataStart = position + 8;
				if (std::memcmp(header.id, id, 4) == 0)
				{
					position = dataStart;
					return true;
				}
				// 64-bit arithmetic: a huge size runs past the end instead of wrapping back.
				position = dataStart + header.size + (header.size & 1);
			}
		}

		// Walks the RIFF chunks to "fmt " and then "data", and converts the samples to 16-bit
		// stereo, copying mono to both sides. A header that can't be used is logged and gives an
		// empty Wave.
		Wave decodeWAV(BinaryReader& reader)
		{
			const FilePath path = reader.path();
			// Bytes 4 to 7 hold the RIFF size, which is not checked; the real file size sets the
			// limits instead.
			char riff[12];
			if (reader.read(riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
			{
				LogBadFile(path, u"RIFF WAVE ヘッダがありません");
				return Wave();
			}

			int64 position = 12;
			ChunkHeader header{};
			if (!findChunk(reader, position, "fmt ", header))
			{
				LogBadFile(path, u"fmt チャンクがありません");
				return Wave();
			}
			// Mirrors the first 16 bytes of the chunk, so the order and widths of the fields must
			// stay; the assert guards against padding.
			struct Fmt
			{
				uint16 formatTag;
				uint16 channels;
				uint32 sampleRate;
				uint32 byteRate;
				uint16 blockAlign;
				uint16 bitsPerSample;
			} fmt{};
			static_assert(sizeof(Fmt) == 16);
			if (header.size < 16 || !reader.read(fmt))
			{
				LogBadFile(path, u"fmt チャンクが短すぎます");
				return Wave();
			}
			// Skips by the stated size, so a longer fmt chunk is accepted and its extra bytes are
			// ignored. The data chunk is searched for from here on, after fmt.
			position += header.size + (header.size & 1);

			if (!findChunk(reader, position, "data", header))
			{
				LogBadFile(path, u"data チャンクがありません");
				return Wave();
			}
			// Also protects the divisions below: no channels, or fewer than 8 bits, would make
			// frameBytes 0.
			if (fmt.channels == 0 || fmt.bitsPerSample < 8)
			{
				LogBadFile(path, u"チャンネル数またはビット数が不正です");
				return Wave();
			}

			const uint32 bytesPerSample = fmt.bitsPerSample / 8u;
			// A-law and µ-law bytes are companded codes, not levels: read as PCM they would play as noise.
			const bool companded = fmt.formatTag == FormatTagALaw || fmt.formatTag == FormatTagMuLaw;
			// 8 and 16 bits pass with any tag but the two companded ones; 32 bits pass only as
			// floats, tag 3.
			const bool supported = fmt.channels <= 2 && !companded
				&& (fmt.bitsPerSample == 8 || fmt.bitsPerSample == 16 || (fmt.bitsPerSample == 32 && fmt.formatTag == 3));
			if (!supported)
			{
				LogBadFile(path, u"対応していないサンプル形式です");
				return Wave();
			}

			// A data chunk that claims more than the file holds is read as far as the file goes.
			uint64 dataSize = header.size;
			const uint64 available = static_cast<uint64>(std::max<int64>(reader.size() - position, 0));
			if (dataSize > available)
			{
				Log(2, Format(u"Wave::load() : ファイル\"", path, u"\" の data チャンクが途中で切れています。"));
				dataSize = available;
			}
			const uint64 frameBytes = uint64(fmt.channels) * bytesPerSample;
			// The division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames
			// and leave 2 bytes unread.
			const uint64 frames = std::min<uint64>(dataSize / frameBytes, MaxFrames);

			std::vector<uint8> bytes(static_cast<size_t>(frames * frameBytes));
			const int64 got = bytes.empty() ? 0 : reader.read(bytes.data(), static_cast<int64>(bytes.size()));
			// A short read shortens the Wave to the frames that arrived whole, and a failed one
			// makes it empty.
			const uint64 whole = static_cast<uint64>(std::max<int64>(got, 0)) / frameBytes;

			Wave wave(static_cast<size_t>(whole), fmt.sampleRate);
			const uint8* b = bytes.data();
			for (uint64 i = 0; i < whole; ++i)
			{
				WaveSample& s = wave[static_cast<size_t>(i)];
				if (fmt.bitsPerSample == 8)
				{
					// 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and
					// 255 becomes 32512.
					s.left = static_cast<int16>((int32(b[i * fmt.channels]) - 128) * 256);
					s.right = fmt.channels == 2 ? static_cast<int16>((int32(b[i * 2 + 1]) - 128) * 256) : s.left;
				}
				else if (fmt.bitsPerSample == 16)
				{
					int16 v[2] = {};
					// frameBytes is 2 for mono and 4 for stereo, so the copy fits v; copying also
					// avoids reading int16 from an unaligned address.
					std::memcpy(v, b + i * frameBytes, frameBytes);
					s.left = v[0];
					s.right = fmt.channels == 2 ? v[1] : v[0];
				}
				else
				{
					float f[2] = {};
					std::memcpy(f, b + i * frameBytes, frameBytes);
					s.left = FloatToSample(f[0]);
					s.right = fmt.channels == 2 ? FloatToSample(f[1]) : s.left;
				}
			}
			if (!wave)
			{
				LogBadFile(path, u"サンプルがありません");
			}
			return wave;
		}

		bool encodeWAV(const Wave& wave, const FilePath& path)
		{
			if (!wave)
			{
				return false;
			}
			// The header is made before any file is opened, so a Wave that is too long leaves
			// nothing on disk.
			const Optional<WAVHeader> made = MakeWAVHeader(wave.sizeBytes() / sizeof(WaveSample), wave.samplingRate());
			if (!made)
			{
				LogFormat(1, u"encodeWAV() : ファイル\"", path, Format(u"\" : ", WAVMaxFrames,
					u" サンプルを超える Wave は WAV ファイルに保存できません。"));
				return false;
			}
			SafeFile file(path);
			{
				// The inner scope ends the writer's life before commit renames the file.
				BinaryWriter writer(file.partPath(), OpenMode::Trunc);
				if (!writer.isOpened())
				{
					return false;
				}
				const uint8* header = made->data();
				const int64 dataSize = static_cast<int64>(wave.sizeBytes());
				// The parts add up to the 44 header bytes (12 + 8 + 16 + 8), followed by the
				// samples as they lie in memory. The chain stops at the first short write.
				const bool ok = writer.write(header, 12) == 12 && writer.write(header + 12, 8) == 8
					&& writer.write(header + 20, 16) == 16 && writer.write(header + 36, 8) == 8
					&& writer.write(wave.data(), dataSize) == dataSize;
				writer.close();
				if (!ok)
				{
					return false;
				}
			}
			return file.commit();
		}

		// Appends count frames of a link's interleaved 16-bit samples; false for more than two channels.
		Wave decodeOggVorbis(const FilePath& path)
		{
			FILE* file = std::fopen(platform::text::ToNativePath(path).c_str(), "rb");
			if (!file)
			{
				LogBadFile(path, u"開けません");
				return Wave();
			}
			OggVorbis_File vf;
			if (ov_open_callbacks(file, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0)
			{
				// A failed open leaves the FILE with the caller. After a successful one ov_clear
				// closes it, so the later exits call that instead.
				std::fclose(file);
				LogBadFile(path, u"Ogg Vorbis ではありません");
				return Wave();
			}
			// Opening a chained file leaves the reader in its last link: start again from the first.
			if (ov_seekable(&vf))
			{
				ov_raw_seek(&vf, 0);
			}
			// The first link sets the rate of the whole Wave. Later links with another rate are
			// not resampled, just reported at the end.
			const vorbis_info* info = ov_info(&vf, 0);
			if (!info)
			{
				ov_clear(&vf);
				LogBadFile(path, u"ストリーム情報がありません");
				return Wave();
			}
			const uint32 rate = info->rate > 0 ? static_cast<uint32>(std::min<long>(info->rate, 0x7FFFFFFF)) : 44100;

			// The frames are decoded straight into the Wave. It is made as long as the stream says
			// at once (growing it as the frames came copied and faulted the samples in over and
			// over), as far as the file could hold that many: a damaged file may state any total.
			// Frames beyond the stated total still grow it; at the end it is cut to those decoded.
			const ogg_int64_t stated = ov_pcm_total(&vf, -1);
			const int64 fileSize = std::max<int64>(FileSystem::Size(path), 0);
			// A file of 1,000,000 bytes may claim at most 48,004,096 frames up front. An unknown
			// total is negative and gives 0, so the Wave then grows as it is decoded.
			const uint64 expected = stated > 0
				? std::min({ static_cast<uint64>(stated), MaxFrames, static_cast<uint64>(fileSize) * VorbisFramesPerByte + 4096 })
				: 0;
			Wave wave(static_cast<size_t>(expected) + ReadRoomFrames, rate);

			size_t filled = 0;
			int bitstream = 0;
			bool failed = false;
			bool changed = false;
			for (;;)
			{
				// Keeps room for one full read past the filled part, since ov_read writes directly
				// into the Wave.
				if (wave.lengthSample() < filled + ReadRoomFrames)
				{
					wave.resize(filled + ReadRoomFrames);
				}
				// Taken anew each round, because resize may have moved the samples.
				char* const at = reinterpret_cast<char*>(wave.data() + filled);
				// The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. One call
				// may return less than asked, and bitstream receives the link it came from.
				const long got = ov_read(&vf, at, static_cast<int>(VorbisReadBytes), 0, 2, 1, &bitstream);
				if (got == 0)
				{
					break;
				}
				if (got == OV_HOLE)
				{
					continue;	// a gap in the data: decoding goes on after it
				}
				if (got < 0)
				{
					failed = true;
					break;
				}
				// Channels are looked up for each read, as a chained file may switch between mono
				// and stereo.
				const vorbis_info* link = ov_info(&vf, bitstream);
				const int channels = link ? link->channels : 0;
				if (link && link->rate != info->rate)
				{
					changed = true;
				}
				if (channels == 2)
				{
					filled += static_cast<size_t>(got) / 4;
				}
				else if (channels == 1)
				{
					const size_t count = static_cast<size_t>(got) / 2;
					// The mono samples sit packed at the start of the free room and are spread to
					// stereo where they are: 4096 bytes read become 8192.
					platform::audio::WidenMonoInPlace(at, count);
					filled += count;
				}
				else
				{
					ov_clear(&vf);
					LogBadFile(path, u"対応していないチャンネル数です");
					return Wave();
				}
				if (filled > MaxFrames)
				{
					ov_clear(&vf);
					LogBadFile(path, u"長すぎます");
					return Wave();
				}
			}
			wave.resize(filled);
			ov_clear(&vf);
			// Unlike a gap, a decoding error discards the frames already decoded.
			if (failed)
			{
				LogBadFile(path, u"Vorbis のデコードに失敗しました");
				return Wave();
			}
			if (changed)
			{
				Log(2, Format(u"Wave::load() : ファイル\"", path, u"\" の途中でサンプリングレートが変わります。"));
			}
			if (!wave)
			{
				LogBadFile(path, u"サンプルがありません");
			}
			return wave;
		}

		bool writeOggPage(FILE* file, const ogg_page& page)
		{
			return std::fwrite(page.header, 1, size_t(page.header_len), file) == size_t(page.header_len)
				&& std::fwrite(page.body, 1, size_t(page.body_len), file) == size_t(page.body_len);
		}

		// Feeds the samples to libvorbis in blocks and writes the Ogg pages to the partial file,
		// which takes the target's place only after the last page is written and the file has
		// closed without error.
		bool encodeOggVorbis(const Wave& wave, const FilePath& path, const int32 quality)
		{
			if (!wave)
			{
				return false;
			}
			FileSystem::CreateParentDirectories(path);
			SafeFile safe(path);
			FILE* file = std::fopen(platform::text::ToNativePath(safe.partPath()).c_str(), "wb");
			if (!file)
			{
				return false;
			}

			vorbis_info vi;
			vorbis_info_init(&vi);
			// libvorbis takes -0.1 to 1.0: 80 becomes 0.8, and 0 is mapped to the lowest setting.
			const float q = quality == 0 ? -0.1f : static_cast<float>(quality * 0.01);
			if (vorbis_encode_init_vbr(&vi, 2, static_cast<long>(wave.samplingRate()), q) != 0)
			{
				vorbis_info_clear(&vi);
				std::fclose(file);
				return false;
			}
			vorbis_comment vc;
			vorbis_comment_init(&vc);
			vorbis_comment_add_tag(&vc, "ENCODER", "");
			vorbis_dsp_state vd;
			vorbis_block vb;
			vorbis_analysis_init(&vd, &vi);
			vorbis_block_init(&vd, &vb);
			ogg_stream_state os;
			// The serial number identifies the logical stream within the Ogg file.
			ogg_stream_init(&os, std::rand());

			bool ok = true;
			{
				ogg_packet header, comments, codebooks;
				vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
				ogg_stream_packetin(&os, &header);
				ogg_stream_packetin(&os, &comments);
				ogg_stream_packetin(&os, &codebooks);
				ogg_page page;
				// Flushing forces the three header packets out even on a part-filled page, so that
				// audio starts on a fresh page as Vorbis requires.
				while (ok && ogg_stream_flush(&os, &page) != 0)
				{
					ok = writeOggPage(file, page);
				}
			}

			// Every frame is fed, the last block as long as it is.
			constexpr uint32 Block = 4096;
			const uint32 length = wave.lengthSample();
			const WaveSample* samples = wave.data();
			uint32 next = 0;
			bool eos = false;
			while (ok && !eos)
			{
				// 10000 frames go in as 4096, 4096, 1808 and finally 0.
				const uint32 count = std::min(Block, length - next);
				if (count > 0)
				{
					float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
					for (uint32 i = 0; i < count; ++i)
					{
						buffer[0][i] = samples[next + i].left / 32768.0f;
						buffer[1][i] = samples[next + i].right / 32768.0f;
					}
					next += count;
				}
				// A count of 0 tells the encoder that the input has ended, which makes it mark the
				// last packet.
				vorbis_analysis_wrote(&vd, static_cast<int>(count));

				// Drains every block that is ready before more input is given: blocks become
				// packets, and packets gather into pages. A page comes out when it is full or
				// holds the end of the stream.
				while (ok && !eos && vorbis_analysis_blockout(&vd, &vb) == 1)
				{
					vorbis_analysis(&vb, nullptr);
					vorbis_bitrate_addblock(&vb);
					ogg_packet packet;
					while (ok && !eos && vorbis_bitrate_flushpacket(&vd, &packet))
					{
						ogg_stream_packetin(&os, &packet);
						ogg_page page;
						while (ok && !eos && ogg_stream_pageout(&os, &page) != 0)
						{
							ok = writeOggPage(file, page);
							eos = ogg_page_eos(&page) != 0;
						}
					}
				}
				// With no input left and no final page another round could not progress; eos stays
				// false and the save fails.
				if (count == 0 && !eos)
				{
					break;	// end of input marked and drained
				}
			}

			// Torn down in reverse order of setup; vi goes last because the encoder state refers
			// to it.
			ogg_stream_clear(&os);
			vorbis_block_clear(&vb);
			vorbis_dsp_clear(&vd);
			vorbis_comment_clear(&vc);
			vorbis_info_clear(&vi);
			// fclose stands first so that it runs even after a failure, and because buffered data
			// may fail to be written only then.
			ok = (std::fclose(file) == 0) && ok && eos;
			return ok && safe.commit();
		}

		Wave decodeMP3(const FilePath& path)
		{
			IOrvexMP3* mp3 = OrvexEngine::GetMP3();
			return mp3 ? mp3->decode(path) : Wave();
		}

		Wave decodeByMediaFoundation(const FilePath& path)
		{
			IOrvexMF* mf = OrvexEngine::GetMF();
			return mf ? mf->decode(path) : Wave();
		}

		// The mode picks the codec: 0 for AAC, 1 for WMA and 2 for MP3, as the three wrappers
		// below pass it.
		bool encodeByMediaFoundation(const Wave& wave, const FilePath& path, const int32 mode)
		{
			IOrvexMF* mf = OrvexEngine::GetMF();
			return mf && mf->encode(path, wave, mode, 1);
		}

		bool encodeMP3(const Wave& wave, const FilePath& path) { return encodeByMediaFoundation(wave, path, 2); }

		bool encodeAAC(const Wave& wave, const FilePath& path) { return encodeByMediaFoundation(wave, path, 0); }

		bool encodeWMA(const Wave& wave, const FilePath& path) { return encodeByMediaFoundation(wave, path, 1); }

		bool saveWave(const Wave& wave, const AudioFormat format, const FilePath& path)
		{
			switch (format)
			{
			case AudioFormat::OGG:
				return encodeOggVorbis(wave, path, 80);
			case AudioFormat::MP3:
				return encodeMP3(wave, path);
			case AudioFormat::AAC:
				return encodeAAC(wave, path);
			case AudioFormat::WMA:
				return encodeWMA(wave, path);
			default:
				return encodeWAV(wave, path);
			}
		}
	}

	Optional<WAVHeader> MakeWAVHeader(const uint64 frames, const uint32 samplingRate)
	{
		// Tested before the byte count is narrowed to 32 bits.
		if (frames > WAVMaxFrames)
		{
			return none;
		}
		const uint32 dataSize = static_cast<uint32>(frames * 4);
		WAVHeader header{};
		// The fields are copied as bytes at fixed offsets, in the machine's own byte order, which
		// is little-endian as WAV needs.
		auto put32 = [&](const int offset, const uint32 v) { std::memcpy(header.data() + offset, &v, 4); };
		auto put16 = [&](const int offset, const uint16 v) { std::memcpy(header.data() + offset, &v, 2); };
		std::memcpy(header.data(), "RIFF", 4);
		// The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data. 1000 frames
		// give 4000 bytes of data and a size of 4036.
		put32(4, dataSize + 36);
		std::memcpy(header.data() + 8, "WAVE", 4);
		std::memcpy(header.data() + 12, "fmt ", 4);
		put32(16, 16);
		// Tag 1 is PCM, followed by 2 channels; 4 bytes per frame make 176400 bytes per second at
		// 44100 Hz.
		put16(20, 1);
		put16(22, 2);
		put32(24, samplingRate);
		put32(28, samplingRate * 4);
		put16(32, 4);
		put16(34, 16);
		std::memcpy(header.data() + 36, "data", 4);
		put32(40, dataSize);
		return header;
	}

	bool Wave::save(const FilePath& path, AudioFormat format) const
	{
		if (!*this)
		{
			return false;
		}
		// A format given by the caller wins over the extension.
		if (format == AudioFormat::Unknown)
		{
			format = audioFormatFromExtension(path);
		}
		return saveWave(*this, format, path);
	}

	Wave Wave::load(const FilePath& path)
	{
		BinaryReader reader(path);
		if (!reader.isOpened())
		{
			LogFormat(1, u"Wave::load() : ファイル\"", path, u"\" を開けませんでした。");
			return Wave();
		}
		// WAV is decoded from the reader already open. The other decoders open the path
		// themselves, so the reader is closed before they run.
		switch (detectAudioFormat(reader))
		{
		case AudioFormat::WAVE:
			return decodeWAV(reader);
		case AudioFormat::OGG:
			reader.close();
			return decodeOggVorbis(path);
		case AudioFormat::MP3:
			reader.close();
			return decodeMP3(path);
		case AudioFormat::AAC:
		case AudioFormat::WMA:
			reader.close();
			return decodeByMediaFoundation(path);
		default:
			return Wave();
		}
	}
}

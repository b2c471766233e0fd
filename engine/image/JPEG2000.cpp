// JPEG 2000 (JP2 container) through OpenJPEG with our own stream callbacks over memory.
// Reading checks the header's sides before any sample memory is taken and maps grey, two-component
// and subsampled images onto RGBA without reading outside the component data.
#include <algorithm>
#include <cstring>
#include <openjpeg.h>
#include "engine/image/ImageFileOutput.hpp"
#include "engine/image/LibraryCodecs.hpp"

namespace orx
{
	namespace
	{
		struct MemoryStream
		{
			std::vector<uint8>* growing = nullptr;
			const uint8* data = nullptr;
			size_t size = 0;
			size_t position = 0;
		};

		OPJ_SIZE_T StreamRead(void* buffer, const OPJ_SIZE_T count, void* user)
		{
			auto* stream = static_cast<MemoryStream*>(user);
			if (stream->position >= stream->size)
			{
				return static_cast<OPJ_SIZE_T>(-1);
			}
			const size_t n = std::min<size_t>(count, stream->size - stream->position);
			std::memcpy(buffer, stream->data + stream->position, n);
			stream->position += n;
			return n;
		}

		OPJ_SIZE_T StreamWrite(void* buffer, const OPJ_SIZE_T count, void* user)
		{
			auto* stream = static_cast<MemoryStream*>(user);
			std::vector<uint8>& out = *stream->growing;
			if (stream->position + count > out.size())
			{
				out.resize(stream->position + count);
			}
			std::memcpy(out.data() + stream->position, buffer, count);
			stream->position += count;
			return count;
		}

		OPJ_OFF_T StreamSkip(const OPJ_OFF_T count, void* user)
		{
			auto* stream = static_cast<MemoryStream*>(user);
			const size_t end = stream->growing ? stream->growing->size() : stream->size;
			if (count < 0)
			{
				const size_t back = std::min<size_t>(static_cast<size_t>(-count), stream->position);
				stream->position -= back;
				return -static_cast<OPJ_OFF_T>(back);
			}
			// A writer may skip forward past the end; the gap is filled by later writes or zeros.
			size_t ahead = static_cast<size_t>(count);
			if (!stream->growing)
			{
				ahead = std::min(ahead, end - std::min(end, stream->position));
			}
			else if (stream->position + ahead > stream->growing->size())
			{
				stream->growing->resize(stream->position + ahead);
			}
			stream->position += ahead;
			return static_cast<OPJ_OFF_T>(ahead);
		}

		OPJ_BOOL StreamSeek(const OPJ_OFF_T position, void* user)
		{
			auto* stream = static_cast<MemoryStream*>(user);
			const size_t end = stream->growing ? stream->growing->size() : stream->size;
			if (position < 0 || static_cast<size_t>(position) > end)
			{
				return OPJ_FALSE;
			}
			stream->position = static_cast<size_t>(position);
			return OPJ_TRUE;
		}

		void Quiet(const char*, void*) {}

		void QuietCodec(opj_codec_t* codec)
		{
			opj_set_info_handler(codec, Quiet, nullptr);
			opj_set_warning_handler(codec, Quiet, nullptr);
			opj_set_error_handler(codec, Quiet, nullptr);
		}

		opj_stream_t* MakeStream(MemoryStream& memory, const bool input)
		{
			opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE);
			if (!stream)
			{
				return nullptr;
			}
			opj_stream_set_user_data(stream, &memory, nullptr);
			if (input)
			{
				opj_stream_set_user_data_length(stream, memory.size);
				opj_stream_set_read_function(stream, StreamRead);
			}
			else
			{
				opj_stream_set_write_function(stream, StreamWrite);
			}
			opj_stream_set_skip_function(stream, StreamSkip);
			opj_stream_set_seek_function(stream, StreamSeek);
			return stream;
		}

		// One sample brought to 8 bits: signed samples are moved up by half their range, wider
		// samples drop their low bits with the highest dropped bit rounding.
		uint8 ToByte(const int32 sample, const opj_image_comp_t& component)
		{
			const uint32 precision = std::min<uint32>(component.prec, 31);
			int64 v = sample;
			if (component.sgnd && precision > 0)
			{
				v += int64(1) << (precision - 1);
			}
			if (precision > 8)
			{
				const uint32 shift = precision - 8;
				v = (v >> shift) + ((v >> (shift - 1)) & 1);
			}
			return static_cast<uint8>(std::clamp<int64>(v, 0, 255));
		}

		bool ComponentUsable(const opj_image_comp_t& component)
		{
			return component.data && component.w > 0 && component.h > 0;
		}
	}

	Image decodeJPEG2000FromMemory(const std::span<const uint8> bytes)
	{
		if (bytes.empty())
		{
			return Image();
		}
		opj_dparameters_t parameters;
		opj_set_default_decoder_parameters(&parameters);
		parameters.decod_format = 1;
		opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
		if (!codec)
		{
			return Image();
		}
		QuietCodec(codec);
		MemoryStream memory;
		memory.data = bytes.data();
		memory.size = bytes.size();
		opj_stream_t* stream = MakeStream(memory, true);
		opj_image_t* decoded = nullptr;
		bool ok = stream && opj_setup_decoder(codec, &parameters)
			&& opj_read_header(stream, codec, &decoded) && decoded;
		if (ok)
		{
			// The sides are known after the header; refuse before the decoder allocates samples.
			const uint64 width = decoded->x1 > decoded->x0 ? decoded->x1 - decoded->x0 : 0;
			const uint64 height = decoded->y1 > decoded->y0 ? decoded->y1 - decoded->y0 : 0;
			ok = ImageSizeFits(width, height) && decoded->numcomps > 0;
			// The decoder holds 32 bits a sample of every component it decodes: only the four used
			// are decoded, and their samples are held to the pixel budget too (1 GiB of decoder memory).
			uint64 samples = 0;
			for (uint32 k = 0; ok && k < std::min<uint32>(decoded->numcomps, 4); ++k)
			{
				const opj_image_comp_t& c = decoded->comps[k];
				ok = c.dx > 0 && c.dy > 0;
				samples += ok ? ((width + c.dx - 1) / c.dx) * ((height + c.dy - 1) / c.dy) : 0;
			}
			ok = ok && samples <= ImageMaxPixels;
			if (ok && decoded->numcomps > 4)
			{
				const OPJ_UINT32 used[4] = { 0, 1, 2, 3 };
				ok = opj_set_decoded_components(codec, 4, used, OPJ_FALSE);
			}
		}
		ok = ok && opj_decode(codec, stream, decoded) && opj_end_decompress(codec, stream);
		if (stream)
		{
			opj_stream_destroy(stream);
		}
		opj_destroy_codec(codec);

		Image image;
		if (ok)
		{
			// Colour profiles are not applied; opj_image_destroy frees the profile with the image.
			const uint32 width = decoded->x1 - decoded->x0;
			const uint32 height = decoded->y1 - decoded->y0;
			// Grey repeats component 0; two-component files take the first as grey as well. A fourth
			// component, or the second of two marked as opacity, is the alpha.
			const opj_image_comp_t* channel[4];
			for (uint32 k = 0; k < 3; ++k)
			{
				channel[k] = &decoded->comps[decoded->numcomps >= 3 ? k : 0];
				ok = ok && ComponentUsable(*channel[k]);
			}
			channel[3] = decoded->numcomps >= 4 ? &decoded->comps[3]
				: (decoded->numcomps == 2 && decoded->comps[1].alpha ? &decoded->comps[1] : nullptr);
			ok = ok && (!channel[3] || ComponentUsable(*channel[3]));
			if (ok)
			{
				image.resize(width, height);
				Color* pixel = image.data();
				for (uint32 y = 0; y < height; ++y)
				{
					for (uint32 x = 0; x < width; ++x, ++pixel)
					{
						uint8 value[4] = { 0, 0, 0, 255 };
						for (uint32 k = 0; k < 4; ++k)
						{
							if (!channel[k])
							{
								continue;
							}
							// Subsampled components are stretched over the image.
							const opj_image_comp_t& c = *channel[k];
							const uint32 cx = std::min<uint32>(static_cast<uint32>(uint64(x) * c.w / width), c.w - 1);
							const uint32 cy = std::min<uint32>(static_cast<uint32>(uint64(y) * c.h / height), c.h - 1);
							value[k] = ToByte(c.data[size_t(cy) * c.w + cx], c);
						}
						*pixel = Color(value[0], value[1], value[2], value[3]);
					}
				}
			}
		}
		if (decoded)
		{
			opj_image_destroy(decoded);
		}
		if (!ok)
		{
			return Image();
		}
		return image;
	}

	Image decodeJPEG2000(BinaryReader& reader)
	{
		const std::vector<uint8> bytes = reader.readAll();
		return decodeJPEG2000FromMemory(bytes);
	}

	namespace
	{
		opj_image_t* toOpenJPEGImage(const Image& image)
		{
			opj_image_cmptparm_t parameters[4];
			std::memset(parameters, 0, sizeof(parameters));
			for (auto& p : parameters)
			{
				p.dx = 1;
				p.dy = 1;
				p.w = image.width();
				p.h = image.height();
				p.x0 = 0;
				p.y0 = 0;
				p.prec = 8;
				p.sgnd = 0;
			}
			opj_image_t* result = opj_image_create(4, parameters, OPJ_CLRSPC_SRGB);
			if (!result)
			{
				return nullptr;
			}
			result->x0 = 0;
			result->y0 = 0;
			result->x1 = image.width();
			result->y1 = image.height();
			const auto* bytes = reinterpret_cast<const uint8*>(image.data());
			const size_t count = size_t(image.width()) * image.height();
			for (uint32 k = 0; k < 4; ++k)
			{
				OPJ_INT32* samples = result->comps[k].data;
				for (size_t i = 0; i < count; ++i)
				{
					samples[i] = bytes[i * 4 + k];
				}
			}
			return result;
		}
	}

	bool saveJPEG2000(const Image& image, const FilePath& path, double rate)
	{
		if (!image)
		{
			return false;
		}
		if (!(rate > 0.0))
		{
			rate = 0.0;
		}
		opj_cparameters_t parameters;
		opj_set_default_encoder_parameters(&parameters);
		parameters.cp_disto_alloc = 1;
		parameters.tcp_numlayers = 1;
		parameters.tcp_rates[0] = static_cast<float>(rate);
		parameters.cod_format = 1;
		parameters.tcp_mct = 1;
		// The library's six resolutions need sides of 32 pixels; smaller images use fewer levels.
		uint32 smallest = std::min(image.width(), image.height());
		int resolutions = 1;
		while (resolutions < parameters.numresolution && smallest >= 2)
		{
			smallest /= 2;
			++resolutions;
		}
		parameters.numresolution = resolutions;

		opj_image_t* source = toOpenJPEGImage(image);
		if (!source)
		{
			return false;
		}
		opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
		std::vector<uint8> out;
		MemoryStream memory;
		memory.growing = &out;
		opj_stream_t* stream = codec ? MakeStream(memory, false) : nullptr;
		bool ok = stream != nullptr;
		if (ok)
		{
			QuietCodec(codec);
			ok = opj_setup_encoder(codec, &parameters, source) && opj_start_compress(codec, source, stream)
				&& opj_encode(codec, stream) && opj_end_compress(codec, stream);
		}
		if (stream)
		{
			opj_stream_destroy(stream);
		}
		if (codec)
		{
			opj_destroy_codec(codec);
		}
		opj_image_destroy(source);
		if (!ok || out.empty())
		{
			return false;
		}
		return WriteImageFile(path, out.data(), out.size());
	}
}

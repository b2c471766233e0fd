// Pictures in the log: data URIs of PNG or JPEG, scaling to the image max size, the two settings
// and their clamping, the level filter, and empty pictures.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "core/WorkingDir.hpp"
#include "engine/core/OrvexEngine.hpp"
#include "engine/image/LibraryCodecs.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/text/Unicode.hpp"

using namespace orx;

namespace
{
	// Writes pictures to the log and gets them back out of the HTML: the fixture finds each img
	// tag by its fixed markup, decodes the base64 data and leaves the test to hand the bytes to
	// the PNG or JPEG decoder. Size and quality settings stay on the logger from one write to the
	// next, so they must be set before the picture they are meant for. The tests read the file
	// while the log is still open, which works because each line is in the file as soon as it is
	// written.
	constexpr char LogName[] = "test_core_log.html";

	std::vector<std::u16string> g_echoes;

	void RecordEcho(const std::u16string& text)
	{
		g_echoes.push_back(text);
	}

	// Shifts in six bits per character and takes a byte out whenever at least eight have gathered.
	// "TWFu" has the values 19, 22, 5 and 46, which give the bytes 77, 97 and 110, or "Man".
	std::vector<uint8> DecodeBase64(const std::string& text)
	{
		const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
		std::vector<uint8> out;
		uint32 bits = 0;
		int count = 0;
		for (const char c : text)
		{
			if (c == '=')
			{
				// Padding ends the data. The two or four bits still waiting are filler and are
				// dropped.
				break;
			}
			bits = (bits << 6) | static_cast<uint32>(alphabet.find(c));
			count += 6;
			if (count >= 8)
			{
				count -= 8;
				// The cast cuts off the higher bits, which belong to bytes already put out.
				out.push_back(static_cast<uint8>(bits >> count));
			}
		}
		return out;
	}

	// One picture paragraph taken apart. The sizes are those of the tag's attributes, and the text
	// is still escaped. The -1 means not read, since 0 is a real size for an empty picture.
	struct PictureLine
	{
		std::string type;
		std::vector<uint8> bytes;
		int width = -1;
		int height = -1;
		std::string text;
	};

	// Distinct colours so that a scaled or lossy copy differs from an exact one.
	Image Pattern(const uint32 w, const uint32 h)
	{
		Image image(w, h);
		for (uint32 y = 0; y < h; ++y)
		{
			for (uint32 x = 0; x < w; ++x)
			{
				// The casts wrap, so wide pictures repeat their colours: at x = 52 red is 260 -
				// 256 = 4.
				image.data()[y * w + x] = Color(uint8(x * 5), uint8(y * 9), uint8((x ^ y) * 3), 255);
			}
		}
		return image;
	}

	class LoggerImageTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_TRUE(m_dir.entered());
			g_echoes.clear();
			platform::debug::SetDebugOutputRecorder(&RecordEcho);
			m_engine = std::make_unique<OrvexEngine>();
			logger().open();
		}

		void TearDown() override
		{
			// Destroyed before the recorder is taken away, so late echoes still reach it.
			m_engine.reset();
			platform::debug::SetDebugOutputRecorder(nullptr);
		}

		IOrvexLogger& logger() { return *OrvexEngine::GetLogger(); }

		std::string contents() const { return m_dir.dir().readBytes(LogName); }

		// Every picture paragraph of the file, in order.
		std::vector<PictureLine> pictures() const
		{
			std::vector<PictureLine> lines;
			const std::string all = contents();
			const std::string open = "<img src=\"data:image/";
			for (size_t at = all.find(open); at != std::string::npos; at = all.find(open, at + 1))
			{
				PictureLine line;
				// Each marker is searched from the one before it. A search that starts at npos
				// finds nothing, so one missing marker carries through to the check below.
				const size_t typeEnd = all.find(";base64,", at);
				const size_t dataEnd = all.find("\" width=\"", typeEnd);
				const size_t widthEnd = all.find("\" height=\"", dataEnd);
				const size_t heightEnd = all.find("\">", widthEnd);
				const size_t textEnd = all.find("</p>\n", heightEnd);
				if (typeEnd == std::string::npos || dataEnd == std::string::npos || widthEnd == std::string::npos
					|| heightEnd == std::string::npos || textEnd == std::string::npos)
				{
					// A broken tag ends the list, and the tests notice it by the number of
					// pictures.
					break;
				}
				line.type = all.substr(at + open.size(), typeEnd - at - open.size());
				// The numbers added here and below are the lengths of the markers: 8 for the
				// base64 mark, 9 for the width, 10 for the height and 2 for the end of the tag.
				line.bytes = DecodeBase64(all.substr(typeEnd + 8, dataEnd - typeEnd - 8));
				line.width = std::stoi(all.substr(dataEnd + 9, widthEnd - dataEnd - 9));
				line.height = std::stoi(all.substr(widthEnd + 10, heightEnd - widthEnd - 10));
				line.text = all.substr(heightEnd + 2, textEnd - heightEnd - 2);
				lines.push_back(line);
			}
			return lines;
		}

		test::WorkingDir m_dir;
		std::unique_ptr<OrvexEngine> m_engine;
	};
}

TEST_F(LoggerImageTest, PicturesAreScaledAndEncodedBySettings)
{
	struct Case
	{
		const char* name;
		int32 maxSize;
		int32 quality;
		uint32 w, h;
		const char* type;
		int outW, outH;
	};
	// A longer side above the maximum is cut to it and the other side follows, rounded down but at
	// least 1. So 640 x 480 becomes 160 x 120, and for 8200 x 3 the height 3 * 8192 / 8200 = 2.99
	// becomes 2. Smaller pictures are not enlarged. Quality 100 selects PNG and 0 to 99 JPEG.
	const Case cases[] = {
		{ "defaults keep a small picture as jpeg", 160, 75, 100, 50, "jpeg", 100, 50 },
		{ "defaults scale 640 x 480", 160, 75, 640, 480, "jpeg", 160, 120 },
		{ "tall picture", 160, 75, 30, 400, "jpeg", 12, 160 },
		{ "quality 100 is png", 160, 100, 100, 50, "png", 100, 50 },
		{ "quality 99 is jpeg", 160, 99, 100, 50, "jpeg", 100, 50 },
		{ "max size 0 gives 1", 0, 100, 3, 2, "png", 1, 1 },
		{ "negative max size gives 8192", -5, 75, 9000, 2, "jpeg", 8192, 1 },
		{ "max size above 8192 gives 8192", 8193, 75, 8200, 3, "jpeg", 8192, 2 },
		{ "negative quality gives 100", 160, -1, 20, 10, "png", 20, 10 },
		{ "quality above 100 gives 100", 160, 101, 20, 10, "png", 20, 10 },
		{ "quality 0 is jpeg", 160, 0, 20, 10, "jpeg", 20, 10 },
	};
	for (const Case& c : cases)
	{
		logger().setImageMaxSize(c.maxSize);
		logger().setImageQuality(c.quality);
		// The name is widened character by character, which is enough for plain ASCII.
		logger().writeImage(String(c.name, c.name + std::char_traits<char>::length(c.name)), Pattern(c.w, c.h), 5);
	}
	const std::vector<PictureLine> lines = pictures();
	// Fatal, because the loop pairs pictures and cases by position.
	ASSERT_EQ(lines.size(), std::size(cases));
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		const Case& c = cases[i];
		const PictureLine& line = lines[i];
		SCOPED_TRACE(c.name);
		EXPECT_EQ(line.type, c.type);
		EXPECT_EQ(line.width, c.outW);
		EXPECT_EQ(line.height, c.outH);
		EXPECT_EQ(line.text, c.name);
		const Image decoded = line.type == "png" ? decodePNGFromMemory(line.bytes) : decodeJPEGFromMemory(line.bytes);
		// The tag's numbers were checked above; this checks the encoded picture itself, and keeps
		// the pixel comparison below within its bounds.
		ASSERT_EQ(int(decoded.width()), c.outW);
		ASSERT_EQ(int(decoded.height()), c.outH);
		if (line.type == "png" && c.outW == int(c.w))
		{
			// PNG pictures that needed no scaling are stored exactly.
			const Image source = Pattern(c.w, c.h);
			EXPECT_TRUE(std::equal(decoded.data(), decoded.data() + c.w * c.h, source.data()));
		}
	}
	const std::string all = contents();
	EXPECT_NE(all.find("<p class=\"info\"><img src=\"data:image/jpeg;base64,"), std::string::npos);
}

TEST_F(LoggerImageTest, TextIsEscapedAndEchoedWithoutThePicture)
{
	logger().writeImage(u"a<b> & \"c\"", Pattern(4, 4), 2);
	const std::vector<PictureLine> lines = pictures();
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_EQ(lines[0].text, "a&lt;b&gt; &amp; &quot;c&quot;");
	EXPECT_NE(contents().find("<p class=\"warning\"><img "), std::string::npos);
	ASSERT_FALSE(g_echoes.empty());
	// The echo carries the level name and the raw text, with neither escapes nor markup.
	EXPECT_EQ(g_echoes.back(), u"[warning]a<b> & \"c\"\n");
}

TEST_F(LoggerImageTest, DroppedLevelsEncodeNothing)
{
	// At the default output level debug lines are dropped: no echo, no line, and an empty picture's
	// encoder message does not appear either.
	const size_t echoes = g_echoes.size();
	logger().writeImage(u"hidden", Image(), 6);
	logger().writeImage(u"hidden too", Pattern(5, 5), 6);
	EXPECT_EQ(g_echoes.size(), echoes);
	EXPECT_EQ(contents().find("hidden"), std::string::npos);
	EXPECT_EQ(contents().find("空のイメージ"), std::string::npos);
	logger().setOutputLevel(2);
	logger().writeImage(u"shown", Pattern(5, 5), 6);
	// Exactly one picture: the dropped ones were not kept back for a later change of level.
	EXPECT_EQ(pictures().size(), 1u);
}

TEST_F(LoggerImageTest, EmptyPictureLogsTheEncoderErrorThenAnEmptyLine)
{
	// No quality is set yet, so this takes the default JPEG path; the second picture takes the PNG
	// path.
	logger().writeImage(u"nothing", Image(), 5);
	logger().setImageQuality(100);
	logger().writeImage(u"nothing png", Image(), 5);
	const std::string all = contents();
	const size_t jpegError = all.find("Image::encodeJPEG(): 空のイメージはエンコードできません。");
	// The line is written even though encoding failed, with no data and a size of 0 x 0.
	const size_t jpegLine = all.find("<img src=\"data:image/jpeg;base64,\" width=\"0\" height=\"0\">nothing</p>");
	const size_t pngError = all.find("Image::encodePNG(): 空のイメージはエンコードできません。");
	const size_t pngLine = all.find("<img src=\"data:image/png;base64,\" width=\"0\" height=\"0\">nothing png</p>");
	ASSERT_NE(jpegError, std::string::npos);
	ASSERT_NE(jpegLine, std::string::npos);
	ASSERT_NE(pngError, std::string::npos);
	ASSERT_NE(pngLine, std::string::npos);
	// A picture is encoded before its own line is written, so the encoder's error stands in front
	// of it.
	EXPECT_LT(jpegError, jpegLine);
	EXPECT_LT(jpegLine, pngError);
	EXPECT_LT(pngError, pngLine);
}

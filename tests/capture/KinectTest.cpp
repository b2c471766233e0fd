// The Kinect component on a scripted runtime: loading without a runtime, the refusals of open,
// the flags it asks for, depth conversion, frames larger or smaller than their targets,
// elevation clamps, the accelerometer, near and seated modes and the choice of the tracked person.
#include <cstdint>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include "CaptureTestSupport.hpp"
#include "engine/capture/Kinect.hpp"

namespace orx::test
{
	namespace
	{
		// The double's own entry points, reached through a handle the test holds.
		class KinectDouble
		{
		public:
			// m_library is declared first, so it is set before the two symbol lookups that read
			// it. A library that does not open leaves all three pointers null; the constructor
			// does not report this and leaves it to loaded().
			KinectDouble()
				: m_library(::dlopen(ORVEX_KINECT_DOUBLE, RTLD_NOW)),
				  m_load(m_library ? reinterpret_cast<int (*)(const char*)>(::dlsym(m_library, "KinectDoubleLoadScript")) : nullptr),
				  m_value(m_library ? reinterpret_cast<int64_t (*)(const char*)>(::dlsym(m_library, "KinectDoubleValue")) : nullptr)
			{
				// The component gets the same path. Opening one library twice in a process yields
				// one shared copy, so the values read through this handle are the ones the
				// component's calls change.
				platform::kinect::SetRuntimePath(std::string(ORVEX_KINECT_DOUBLE));
			}

			~KinectDouble()
			{
				// The path outlives this object, so it is put back here; otherwise a later test
				// would still be pointed at the double.
				platform::kinect::SetRuntimePath(std::nullopt);
				if (m_library)
				{
					::dlclose(m_library);
				}
			}

			// script() and value() call these pointers unchecked, so a test may use them only
			// after this has returned true.
			bool loaded() const { return m_load && m_value; }

			bool script(const std::string& text)
			{
				// The stream is a temporary, destroyed at the end of this statement, which flushes
				// and closes the file before m_load reads it. A named stream would still be open
				// at that point.
				std::ofstream("kinect.script") << text;
				return m_load("kinect.script") == 1;
			}

			int64_t value(const char* name) const { return m_value(name); }

		private:
			void* m_library;
			int (*m_load)(const char*);
			int64_t (*m_value)(const char*);
		};

		class KinectFixture : public ::testing::Test
		{
		protected:
			void SetUp() override
			{
				// A fatal failure in SetUp makes googletest skip the test body, so no test calls
				// through a null pointer.
				ASSERT_TRUE(runtime.loaded()) << ::dlerror();
			}

			// Scripts the runtime, then opens; the result of open.
			bool openWith(const std::string& script, const int32 color, const int32 depth, const bool skeleton)
			{
				// EXPECT rather than ASSERT, because ASSERT can only return from a void function.
				// A rejected script is recorded as a failure and open still runs.
				EXPECT_TRUE(runtime.script(script));
				return kinect.open(color, depth, skeleton);
			}

			// Members are built in this order and destroyed in reverse. The log exists before the
			// other two can write to it, the runtime path is set before the CKinect is made, and
			// the CKinect is gone before the double is closed.
			CaptureLog log;
			KinectDouble runtime;
			CKinect kinect;
		};

		// Spreads a depth over the first two channels, so that each 16-bit value has its own
		// colour: 1000 is 0x03E8 and becomes (3, 232, 0, 255), 8191 is 0x1FFF and becomes (31,
		// 255, 0, 255).
		Color DepthColor(const uint16 depth)
		{
			return Color(static_cast<uint8>(depth >> 8), static_cast<uint8>(depth & 0xFF), 0, 255);
		}
	}

	TEST(KinectRuntime, WithoutARuntimeNothingIsAvailable)
	{
		CaptureLog log;
		platform::kinect::SetRuntimePath(std::string("missing/libkinect10.so"));
		{
			// The inner block destroys the component before the path is put back below.
			CKinect kinect;
			kinect.load();
			// The second call must stay silent: the count of 1 further down covers both loads and
			// the queries after them.
			kinect.load();
			EXPECT_FALSE(kinect.isConnected());
			kinect.update();
			EXPECT_FALSE(kinect.hasNewColor());
			EXPECT_EQ(kinect.getAccelerometer(), Vec3(0, 0, 0));
			EXPECT_EQ(kinect.getElevationAngle(), 0);
			kinect.setElevationAngle(10);
			EXPECT_FALSE(kinect.getSkeleton(0));
			EXPECT_EQ(log.count("Kinect は利用できません。"), 1u) << "loading logs once";
			// Unlike the queries above, a refused open adds the message again, which takes the
			// count from 1 to 2.
			EXPECT_FALSE(kinect.open(3, 3, false));
			EXPECT_EQ(log.count("Kinect は利用できません。"), 2u) << "open says so again";
			EXPECT_TRUE(kinect.getDepth().empty());
			EXPECT_FALSE(kinect.getColorImage());
		}
		platform::kinect::SetRuntimePath(std::nullopt);
	}

	// Here the library is there but finds no sensor, so the test needs a machine without a Kinect
	// attached. To callers the result must look the same as a missing library.
	TEST(KinectRuntime, TheFreenectRuntimeWithoutADeviceMakesNoSensor)
	{
		CaptureLog log;
		platform::kinect::SetRuntimePath(std::string(ORVEX_KINECT_RUNTIME));
		{
			CKinect kinect;
			// No load() comes first: the message expected next must have been logged by the time
			// this query returns.
			EXPECT_FALSE(kinect.isConnected());
			EXPECT_TRUE(log.contains("Kinect は利用できません。"));
			EXPECT_FALSE(kinect.open(3, 3, false));
			EXPECT_EQ(kinect.getAccelerometer(), Vec3(0, 0, 0));
		}
		platform::kinect::SetRuntimePath(std::nullopt);
	}

	// One CKinect goes through all the refusals in turn, so a refused open must leave it able to
	// try again and to give the next reason.
	TEST_F(KinectFixture, OpenRefusesWithTheReason)
	{
		struct Case
		{
			const char* script;
			int32 color, depth;
			bool skeleton;
			const char* message;
		};
		// A resolution of 0 asks for no stream; 4 and -1 lie outside the accepted values. "fail
		// tracking" has two rows because one refusal logs two messages and each row checks one of
		// them.
		const Case cases[] = {
			{ "sensors 0\n", 3, 3, false, "Kinect for Windows が接続されていません。" },
			{ "", 0, 0, true, "Skelton を取得するには DepthResolution を設定してください。" },
			{ "", 3, 0, true, "Skelton を取得するには DepthResolution を設定してください。" },
			{ "", 4, 0, false, "ColorResolution の値が正しくありません。" },
			{ "", 0, -1, false, "DepthResolution の値が正しくありません。" },
			{ "fail initialize\n", 3, 0, false, "Kinect の初期化に失敗しました。" },
			{ "fail tracking\n", 0, 2, true, "スケルトントラッキングの初期化に失敗" },
			{ "fail tracking\n", 0, 2, true, "fail: NuiSkeletonTrackingEnable" },
			{ "fail colorstream\n", 3, 2, false, "RGB カメラハンドルの取得に失敗" },
			{ "fail depthstream\n", 3, 2, false, "Depth カメラハンドルの取得に失敗" },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.message);
			// The log is kept across the rows and some messages repeat, so only an increase by one
			// shows that this row's open logged its own.
			const size_t before = log.count(c.message);
			EXPECT_FALSE(openWith(c.script, c.color, c.depth, c.skeleton));
			EXPECT_EQ(log.count(c.message), before + 1);
		}
		EXPECT_FALSE(log.contains("Kinect を初期化しました。"));
	}

	TEST_F(KinectFixture, ASensorThatCannotBeMadeIsNotAvailable)
	{
		// The library loads but creating the sensor fails, which is reported with the same message
		// as a missing runtime. The calls after it must cope with there being no sensor.
		ASSERT_TRUE(runtime.script("fail create\n"));
		EXPECT_FALSE(kinect.open(3, 3, false));
		EXPECT_TRUE(log.contains("Kinect は利用できません。"));
		kinect.update();
		EXPECT_EQ(kinect.getAccelerometer(), Vec3(0, 0, 0));
	}

	TEST_F(KinectFixture, OpenAsksForTheStreamsRequested)
	{
		struct Case
		{
			int32 color, depth;
			bool skeleton;
			int64_t flags, colorResolution, depthResolution, depthType;
		};
		// The component counts resolutions from 1 and uses 0 for no stream, while the runtime
		// counts from 0 and -1 marks a stream that was not opened, so 3 becomes 2. Without a
		// skeleton the flags are 0x2 for colour plus 0x20 for depth. With one, 0x20 gives way to
		// 0x9, so 11 is 0x2 + 0x9, and the depth type changes from 4 to 0.
		const Case cases[] = {
			{ 3, 0, false, 0x2, 2, -1, -1 },
			{ 0, 1, false, 0x20, -1, 0, 4 },
			{ 3, 2, false, 0x22, 2, 1, 4 },
			{ 0, 0, false, 0x0, -1, -1, -1 },
			{ 3, 2, true, 11, 2, 1, 0 },
			{ 0, 3, true, 9, -1, 2, 0 },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(testing::Message() << c.color << " " << c.depth << " " << c.skeleton);
			ASSERT_TRUE(openWith("", c.color, c.depth, c.skeleton));
			EXPECT_EQ(runtime.value("initializeFlags"), c.flags);
			EXPECT_EQ(runtime.value("colorResolution"), c.colorResolution);
			EXPECT_EQ(runtime.value("depthResolution"), c.depthResolution);
			EXPECT_EQ(runtime.value("depthType"), c.depthType);
			// The last two rows both expect 1, so the count has to start afresh for each row.
			EXPECT_EQ(runtime.value("trackingEnables"), c.skeleton ? 1 : 0);
		}
		EXPECT_TRUE(log.contains("Kinect を初期化しました。"));
	}

	TEST_F(KinectFixture, DepthValuesLoseThePlayerIndex)
	{
		// The low three bits of a raw value hold the player and the rest millimetres, so
		// conversion is a shift right by 3: 65528 gives 8191, 8003 = 1000 * 8 + 3 gives 1000, 7
		// gives 0 and 16 gives 2.
		ASSERT_TRUE(openWith("depth 76800 0\ndepthat 0 65528\ndepthat 1 8003\ndepthat 2 7\ndepthat 76799 16\n", 0, 2, false));
		// Opening alone publishes no frame; that takes an update().
		EXPECT_FALSE(kinect.hasNewDepth());
		kinect.update();
		ASSERT_TRUE(kinect.hasNewDepth());
		const std::vector<uint16>& depth = kinect.getDepth();
		// Reading the depth clears the flag, yet the matrix and the image below still deliver the
		// same frame.
		EXPECT_FALSE(kinect.hasNewDepth());
		ASSERT_EQ(depth.size(), 76800u);
		EXPECT_EQ(depth[0], 8191) << "unknown depth";
		EXPECT_EQ(depth[1], 1000) << "1000 mm of player 3";
		EXPECT_EQ(depth[2], 0) << "player bits only";
		EXPECT_EQ(depth[76799], 2);

		const platform::opencv::Matrix& mat = kinect.getDepthMat();
		ASSERT_EQ(mat.rows(), 240);
		ASSERT_EQ(mat.cols(), 320);
		ASSERT_EQ(mat.type(), platform::opencv::MatrixType::U16C1);
		// at() takes the row before the column, so (0, 1) is index 1, and (239, 319) is 239 * 320
		// + 319 = 76799.
		EXPECT_EQ(mat.native().at<uint16>(0, 1), 1000);
		EXPECT_EQ(mat.native().at<uint16>(239, 319), 2);

		// The callback receives converted depths, so it sees 1000 and not the raw 8003.
		const Image& image = kinect.getDepthImage(DepthColor);
		ASSERT_EQ(image.width(), 320u);
		ASSERT_EQ(image.height(), 240u);
		EXPECT_EQ(image.data()[0], DepthColor(8191));
		EXPECT_EQ(image.data()[1], DepthColor(1000));
	}

	TEST_F(KinectFixture, AFrameWhoseReleaseFailsIsStillConverted)
	{
		ASSERT_TRUE(openWith("fail release\ndepth 76800 8003\ncolor 640 480 1 2 3\n", 3, 2, false));
		kinect.update();
		// One failed release for the colour frame and one for the depth frame.
		EXPECT_EQ(log.count("Fail NuiImageStreamReleaseFrame"), 2u);
		// A failed release keeps the new-frame flags down although the depth was converted: 8003
		// >> 3 reads back as 1000 at both ends of the buffer.
		EXPECT_FALSE(kinect.hasNewDepth());
		EXPECT_FALSE(kinect.hasNewColor());
		const std::vector<uint16>& depth = kinect.getDepth();
		EXPECT_EQ(depth.front(), 1000);
		EXPECT_EQ(depth.back(), 1000);
	}

	TEST_F(KinectFixture, FramesAreCopiedOnlyUpToTheirTargets)
	{
		// A colour frame of 2,000,000 bytes into 640 x 480 x 4 = 1,228,800; depth frames of
		// 100,000 values and of 10 into 320 x 240 = 76,800.
		ASSERT_TRUE(openWith("colorbytes 2000000\ndepth 100000 8\ndepth 10 24\n", 3, 2, false));
		// Takes the colour frame and the first depth frame, both too long. The excess must be
		// dropped, since copying by the frame's own length would write past the end of the target.
		kinect.update();
		ASSERT_TRUE(kinect.hasNewColor());
		const platform::opencv::Matrix& color = kinect.getColorMat();
		EXPECT_FALSE(kinect.hasNewColor());
		ASSERT_EQ(color.sizeBytes(), 1228800u);
		EXPECT_EQ(color.data()[0], 0);
		// The frame's bytes count up modulo 256. As 1,228,800 is 4800 * 256, the last byte kept is
		// 255.
		EXPECT_EQ(color.data()[1228799], static_cast<uint8>(1228799 % 256));
		std::vector<uint16> depth = kinect.getDepth();
		ASSERT_EQ(depth.size(), 76800u);
		EXPECT_EQ(std::count(depth.begin(), depth.end(), 1), 76800);

		// The second depth frame has ten values, each 24 >> 3 = 3. The buffer is not cleared
		// first, so the other 76,790 keep the 8 >> 3 = 1 of the frame before.
		kinect.update();
		ASSERT_TRUE(kinect.hasNewDepth());
		depth = kinect.getDepth();
		EXPECT_EQ(std::count(depth.begin(), depth.begin() + 10, 3), 10) << "the short frame's values";
		EXPECT_EQ(std::count(depth.begin() + 10, depth.end(), 1), 76790) << "the rest as they were";
		EXPECT_FALSE(kinect.hasNewColor()) << "no second colour frame";
	}

	TEST_F(KinectFixture, ColourFramesBecomeRGBAImages)
	{
		ASSERT_TRUE(openWith("color 640 480 10 20 30\n", 3, 0, false));
		kinect.update();
		ASSERT_TRUE(kinect.hasNewColor());
		const Image& image = kinect.getColorImage();
		EXPECT_FALSE(kinect.hasNewColor());
		ASSERT_EQ(image.width(), 640u);
		ASSERT_EQ(image.height(), 480u);
		// The scripted bytes are in blue, green, red order, so the first and third change places,
		// and alpha becomes 255.
		EXPECT_EQ(image.data()[0], Color(30, 20, 10, 255));
		EXPECT_EQ(image.data()[640 * 480 - 1], Color(30, 20, 10, 255));
	}

	TEST_F(KinectFixture, ElevationIsClampedAndTheAccelerometerRead)
	{
		// No stream is opened here: the angle and the accelerometer must be usable without one.
		ASSERT_TRUE(runtime.script("elevation 5\naccel 0.25 -0.75 0.5\n"));
		EXPECT_EQ(kinect.getElevationAngle(), 5);
		// The limit is 27 either way: 40 and -40 are cut to it, while the limits themselves and 12
		// pass unchanged.
		const std::pair<int32, int32> cases[] = { { 40, 27 }, { -40, -27 }, { 27, 27 }, { -27, -27 }, { 12, 12 } };
		for (const auto& [asked, set] : cases)
		{
			kinect.setElevationAngle(asked);
			EXPECT_EQ(runtime.value("elevation"), set) << asked;
			EXPECT_EQ(kinect.getElevationAngle(), set) << asked;
		}
		EXPECT_EQ(kinect.getAccelerometer(), Vec3(0.25, -0.75, 0.5));
		// When the runtime fails, both getters return zeros and not the last good reading.
		ASSERT_TRUE(runtime.script("fail accelerometer\nfail elevation\n"));
		EXPECT_EQ(kinect.getAccelerometer(), Vec3(0, 0, 0));
		EXPECT_EQ(kinect.getElevationAngle(), 0);
	}

	TEST_F(KinectFixture, NearAndSeatedModesReachTheRuntime)
	{
		ASSERT_TRUE(openWith("", 0, 2, true));
		EXPECT_EQ(runtime.value("trackingFlags"), 0);
		EXPECT_TRUE(kinect.setNearMode(true));
		// Near mode acts in two places, the depth stream's flags and the tracking flags. Seated
		// mode then adds its 0x4 to the 0x8, which makes 0xC.
		EXPECT_EQ(runtime.value("depthFlags"), 0x20000);
		EXPECT_EQ(runtime.value("trackingFlags"), 0x8);
		kinect.setSeatedMode(true);
		EXPECT_EQ(runtime.value("trackingFlags"), 0xC);
		// Setting a mode to the value it already has must not enable tracking again, so the count
		// is compared across the two repeated calls.
		const int64_t enables = runtime.value("trackingEnables");
		EXPECT_TRUE(kinect.setNearMode(true)) << "unchanged";
		kinect.setSeatedMode(true);
		EXPECT_EQ(runtime.value("trackingEnables"), enables);
		EXPECT_TRUE(kinect.setNearMode(false));
		EXPECT_EQ(runtime.value("depthFlags"), 0);
		EXPECT_EQ(runtime.value("trackingFlags"), 0x4);

		// Without skeleton tracking the mode is kept, and enabling tracking is refused.
		ASSERT_TRUE(openWith("", 0, 2, false));
		// Near mode was off, so this is a real change. The depth flag is set even though the call
		// returns false; false does not mean that nothing happened.
		EXPECT_FALSE(kinect.setNearMode(true));
		EXPECT_TRUE(log.contains("fail: !m_useSkelton"));
		EXPECT_EQ(runtime.value("depthFlags"), 0x20000);
	}

	TEST_F(KinectFixture, TheNearestPersonWithinFourMetresIsTracked)
	{
		struct Case
		{
			const char* name;
			const char* people; // "person" lines
			uint32 tracked;
		};
		// A person line gives the state (0 not tracked, 1 position only, 2 tracked), the id, then
		// x, y and z in metres. A depth must be above 0 and within 4 m to count, and an equal
		// depth does not replace the first. In 16 bits with three player bits, 9 m would be 72000
		// and wrap to 6464, or 808 mm, and wrongly beat the person at 3.5 m.
		const Case cases[] = {
			{ "two people", "person 2 11 0.5 0.25 1.5\nperson 2 22 0 0 2.5\n", 11 },
			{ "the nearer second", "person 2 22 0 0 2.5\nperson 2 11 0.5 0.25 1.5\n", 11 },
			{ "alone at 4.5 m", "person 2 33 0 0 4.5\n", 0 },
			{ "position only counts", "person 1 44 0 0 3\nperson 2 45 0 0 3.5\n", 44 },
			{ "not tracked is skipped", "person 0 46 0 0 1\nperson 2 47 0 0 2\n", 47 },
			{ "a tie keeps the first", "person 2 3 0 0 2\nperson 2 4 0 0 2\n", 3 },
			{ "at 0 m is no depth", "person 2 5 0 0 0\nperson 2 6 0 0 2\n", 6 },
			{ "behind the sensor", "person 2 8 0 0 -1\n", 0 },
			{ "beyond 8 m does not wrap", "person 2 7 0 0 9\nperson 2 9 0 0 3.5\n", 9 },
			{ "alone beyond 8 m", "person 2 12 0 0 8.5\n", 0 },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			ASSERT_TRUE(openWith(std::string("skeletons\n") + c.people, 0, 2, true));
			kinect.update();
			// Also 1 where nobody is chosen, as at 4.5 m: smoothing depends on somebody being
			// tracked in the frame, not on the distance.
			EXPECT_EQ(runtime.value("smoothings"), 1);
			EXPECT_EQ(runtime.value("tracked0"), c.tracked);
			EXPECT_EQ(runtime.value("tracked1"), 0);
			const Optional<KinectSkeleton> first = kinect.getSkeleton(0);
			ASSERT_EQ(first.has_value(), c.tracked != 0);
			if (first)
			{
				EXPECT_EQ(first->trackingId, c.tracked);
			}
			// One person is chosen even when two qualify, so slot 1 stays empty. The indices 2 and
			// -1 must give an empty result too.
			EXPECT_FALSE(kinect.getSkeleton(1));
			EXPECT_FALSE(kinect.getSkeleton(2));
			EXPECT_FALSE(kinect.getSkeleton(-1));
		}
	}

	TEST_F(KinectFixture, SkeletonsAreProjectedAtTheDepthResolutionInUse)
	{
		struct Case
		{
			int32 depth;
			double width, height;
		};
		// The smallest size follows the largest on the same component, so a size kept from an
		// earlier open would show.
		for (const Case& c : { Case{ 2, 320, 240 }, Case{ 3, 640, 480 }, Case{ 1, 80, 60 } })
		{
			SCOPED_TRACE(c.width);
			ASSERT_TRUE(openWith("skeletons\nperson 2 11 0.5 0.25 1.5\n", 0, c.depth, true));
			kinect.update();
			const Optional<KinectSkeleton> skeleton = kinect.getSkeleton(0);
			ASSERT_TRUE(skeleton);
			EXPECT_NEAR(skeleton->position.x, 0.5, 1e-6);
			EXPECT_NEAR(skeleton->position.z, 1.5, 1e-6);
			// The focal length is in pixels at 320 x 240 and scales with the resolution. At that
			// size x is 160 + 0.5 * 285.63 / 1.5 = 255.21 and y is 120 - 0.25 * 285.63 / 1.5 =
			// 72.395; y is subtracted because image rows count downwards.
			const double focal = 285.63;
			EXPECT_NEAR(skeleton->positionDepthPoint.x, c.width / 2 + 0.5 * (c.width / 320) * focal / 1.5, 1e-3);
			EXPECT_NEAR(skeleton->positionDepthPoint.y, c.height / 2 - 0.25 * (c.height / 240) * focal / 1.5, 1e-3);
			// Joint 10 lies 0.1 m above the position.
			EXPECT_NEAR(skeleton->joints[10].y, 0.35, 1e-6);
			EXPECT_NEAR(skeleton->jointDepthPoints[10].y, c.height / 2 - 0.35 * (c.height / 240) * focal / 1.5, 1e-3);
		}
	}

	TEST_F(KinectFixture, SkeletonFramesWithoutPeopleOrSmoothingChangeNothing)
	{
		ASSERT_TRUE(openWith("skeletons\nperson 2 11 0 0 1.5\nskeletons\nperson 0 12 0 0 1\nskeletons\nperson 2 13 0 0 2\n", 0, 2, true));
		kinect.update();
		ASSERT_EQ(runtime.value("tracked0"), 11);
		kinect.update();
		EXPECT_EQ(runtime.value("smoothings"), 1) << "a frame with nobody tracked stops before smoothing";
		// Accepts an empty result as well as a skeleton with id 0; what must not survive is the
		// 11.
		EXPECT_EQ(kinect.getSkeleton(0).value_or(KinectSkeleton{}).trackingId, 0u) << "the last frame has no person 11";
		// Loads a new script without opening again, so the component goes on with the tracking it
		// already has.
		ASSERT_TRUE(runtime.script("fail smooth\nskeletons\nperson 2 13 0 0 2\n"));
		kinect.update();
		EXPECT_EQ(runtime.value("tracked0"), 0) << "a failed smoothing sets no ids";
	}

	TEST_F(KinectFixture, CloseEndsTheStreams)
	{
		// Both frames are still unread when close() is called, so an update() that went on reading
		// would raise the flags.
		ASSERT_TRUE(openWith("depth 76800 8\ncolor 640 480 1 2 3\n", 3, 2, false));
		// Compared as a difference, so that shutdowns counted before this point do not matter.
		const int64_t shutdowns = runtime.value("shutdowns");
		kinect.close();
		EXPECT_EQ(runtime.value("shutdowns"), shutdowns + 1);
		kinect.update();
		EXPECT_FALSE(kinect.hasNewDepth());
		EXPECT_FALSE(kinect.hasNewColor());
	}
}

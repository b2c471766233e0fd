// CLogger: the HTML log file, named after the program and written line by line.
#include "engine/core/Logger.hpp"
#include <algorithm>
#include "engine/base/FileSystem.hpp"
#include "engine/image/Base64.hpp"
#include "engine/platform/debug/DebugOutput.hpp"
#include "engine/platform/process/Process.hpp"
#include "engine/platform/text/Unicode.hpp"
#include "engine/platform/time/Clock.hpp"

namespace orx
{
	// Writes the program's log as one HTML page and echoes levelled lines to the debug output.
	// open() starts the page and only then lets lines through; the destructor adds the footer and
	// closes the file. write, writeOnce and writeImage filter through passes(), while writeRaw
	// adds markup unfiltered. The writer, the open flag, the once ids and the settings are shared
	// under one spin lock. That lock is not reentrant: code that runs while it is held must not
	// log through the same logger, or the thread waits for itself forever.
	template <>
	IOrvexLogger* createComponent<IOrvexLogger>()
	{
		return new CLogger();
	}

	namespace
	{
		// A level is an index into both tables below, and passes() compares against positions 4
		// and 6, so a new level in the middle shifts the filter as well.
		constexpr int32 LevelCount = 7;

		const String LevelNames[LevelCount] = {
			u"error", u"fail", u"warning", u"script", u"app", u"info", u"debug",
		};

		// Each class name needs its matching p rule in HeadPiece3, and the order must stay that of
		// LevelNames.
		const String ParagraphOpenings[LevelCount] = {
			u"<p class=\"error\">", u"<p class=\"fail\">", u"<p class=\"warning\">", u"<p class=\"script\">",
			u"<p class=\"app\">", u"<p class=\"info\">", u"<p class=\"debug\">",
		};

		const String ParagraphEnd = u"</p>\n";

		// The page head is cut where the program's name goes in: once inside the title after this
		// piece, once inside the h2 heading after HeadPiece3.
		const String HeadPiece1 =
			u"<!DOCTYPE html>\n"
			u"<html lang=\"ja\">\n"
			u"<head>\n"
			u"<meta charset=\"UTF-8\" />\n"
			u"<title>";

		const String HeadPiece3 =
			u" Log</title>\n"
			u"<style>\n"
			u"body {\n"
			u"\tbackground-color: #18202A;\n"
			u"\tfont-family: 'Segoe UI','メイリオ','Meiryo','ヒラギノ角ゴ Pro W3','Hiragino Kaku Gothic Pro','Osaka','ＭＳ Ｐゴシック','MS PGothic','Arial',sans-serif;\n"
			u"}\n"
			u"h2\t\t\t{ color: #FFEEDD; text-align: center; }\n"
			u"p\t\t\t{ margin: 0px 12% 0px; padding: 5px 20px 5px; font-size: 14px; }\n"
			u"p.error\t\t{ background: #F03000; color: #000011; }\n"
			u"p.fail\t\t{ background: #E08000; color: #001122; }\n"
			u"p.warning\t{ background: #D0D020; color: #001133; }\n"
			u"p.script\t{ background: #20AA4A; color: #FFEEFF; }\n"
			u"p.app\t\t{ background: #202A2A; color: #FFEEDD; }\n"
			u"p.info\t\t{ background: #000A0A; color: #FFEEDD; }\n"
			u"p.debug\t\t{ background: #001F2F; color: #FFEEDD; }\n"
			u"p.advice\t{ background: #000A0A; color: #FFEEDD; }\n"
			u"p.resource\t{ background: #008A20; color: #FFEEDD; }\n"
			u"p.credit0\t{ color: #FFEEDD; text-align: center; font-size: 20px; }\n"
			u"p.credit1\t{ color: #FFEEDD; text-align: center; font-size: 12px; }\n"
			u"</style>\n"
			u"</head>\n"
			u"<body>\n"
			u"<h2>";

		const String HeadPiece5 = u" Log</h2>\n";

		// Closes the body and html elements left open by the head. It is written by the destructor
		// alone, so the page stays without its end while the program runs.
		const String Footer =
			u"\n"
			u"<br>\n"
			u"<p class=\"credit0\">Orvex Engine version March 2014</p>\n"
			u"<p class=\"credit1\">The game and media engine this program runs on.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">SDL 2.26.5</p>\n"
			u"<p class=\"credit1\">Copyright (C) 1997-2023 Sam Lantinga.</p>\n"
			u"<p class=\"credit1\">Distributed under the zlib License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">libepoxy 1.5.10</p>\n"
			u"<p class=\"credit1\">Copyright (c) 2013-2014 Intel Corporation.</p>\n"
			u"<p class=\"credit1\">Distributed under the MIT (Expat) License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">FreeType 2.12.1</p>\n"
			u"<p class=\"credit1\">Portions of this software are copyright (c) 1996-2022 The FreeType Project (www.freetype.org). All rights reserved.</p>\n"
			u"<p class=\"credit1\">Distributed under the FreeType License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">fontconfig 2.14.1</p>\n"
			u"<p class=\"credit1\">Copyright (c) 2001, 2003 Keith Packard.</p>\n"
			u"<p class=\"credit1\">Distributed under the fontconfig license, a permissive MIT-style license.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">GTK 3.24.38</p>\n"
			u"<p class=\"credit1\">Copyright (C) 1997-2010 The GTK Team and others.</p>\n"
			u"<p class=\"credit1\">Distributed under the GNU Lesser General Public License 2 or later.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">GLib 2.74.6</p>\n"
			u"<p class=\"credit1\">Copyright (C) 1995-2022 The GLib Team and others.</p>\n"
			u"<p class=\"credit1\">Distributed under the GNU Lesser General Public License 2.1 or later.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">Pango 1.50.12</p>\n"
			u"<p class=\"credit1\">Copyright (C) 1999-2019 Red Hat, Inc. and others.</p>\n"
			u"<p class=\"credit1\">Distributed under the GNU Lesser General Public License 2 or later.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">GDK-PixBuf 2.42.10</p>\n"
			u"<p class=\"credit1\">Copyright (C) 1999-2016 Red Hat, Inc. and others.</p>\n"
			u"<p class=\"credit1\">Distributed under the GNU Lesser General Public License 2 or later.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">libX11 1.8.4</p>\n"
			u"<p class=\"credit1\">Copyright (C) 1985-2010 The Open Group, Oracle and others.</p>\n"
			u"<p class=\"credit1\">Distributed under the MIT License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">libpng 1.6.39</p>\n"
			u"<p class=\"credit1\">Copyright (c) 1995-2022 The PNG Reference Library Authors.</p>\n"
			u"<p class=\"credit1\">Distributed under the PNG Reference Library License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">zlib 1.2.13</p>\n"
			u"<p class=\"credit1\">Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler.</p>\n"
			u"<p class=\"credit1\">Distributed under the zlib License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">libjpeg-turbo 2.1.5</p>\n"
			u"<p class=\"credit1\">This software is based in part on the work of the Independent JPEG Group.</p>\n"
			u"<p class=\"credit1\">Distributed under the IJG License and the Modified BSD License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">OpenJPEG 2.5.0</p>\n"
			u"<p class=\"credit1\">Copyright (c) 2002-2014, Universite catholique de Louvain (UCL), Belgium, and the OpenJPEG contributors.</p>\n"
			u"<p class=\"credit1\">Distributed under the 2-clauses BSD License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">libwebp 1.2.4</p>\n"
			u"<p class=\"credit1\">Copyright (c) 2010, Google Inc. All rights reserved.</p>\n"
			u"<p class=\"credit1\">Distributed under the BSD 3-Clause License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">libtiff 4.5.0</p>\n"
			u"<p class=\"credit1\">Copyright (c) 1988-1997 Sam Leffler.</p>\n"
			u"<p class=\"credit1\">Copyright (c) 1991-1997 Silicon Graphics, Inc.</p>\n"
			u"<p class=\"credit1\">Distributed under the libtiff (Hylafax) License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">giflib 5.2.1</p>\n"
			u"<p class=\"credit1\">Copyright (c) 1997 Eric S. Raymond.</p>\n"
			u"<p class=\"credit1\">Distributed under the MIT License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">FFmpeg 5.1.9</p>\n"
			u"<p class=\"credit1\">Copyright (c) 2000-2022 Fabrice Bellard and the FFmpeg developers.</p>\n"
			u"<p class=\"credit1\">Distributed under the GNU Lesser General Public License 2.1 or later; Debian's build includes parts under the GNU General Public License 2 or later.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">libmpg123 1.31.2</p>\n"
			u"<p class=\"credit1\">Copyright (c) 1995-2023 by Michael Hipp and others.</p>\n"
			u"<p class=\"credit1\">Distributed under the GNU Lesser General Public License 2.1.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">libogg 1.3.5</p>\n"
			u"<p class=\"credit1\">Copyright (c) 2002, Xiph.org Foundation.</p>\n"
			u"<p class=\"credit1\">Distributed under the BSD 3-Clause License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">libvorbis 1.3.7</p>\n"
			u"<p class=\"credit1\">Copyright (c) 2002-2020 Xiph.org Foundation.</p>\n"
			u"<p class=\"credit1\">Distributed under the BSD 3-Clause License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">FluidSynth 2.3.1</p>\n"
			u"<p class=\"credit1\">Copyright (C) 2000-2021 Peter Hanappe and others.</p>\n"
			u"<p class=\"credit1\">Distributed under the GNU Lesser General Public License 2.1 or later.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">TimGM6mb soundfont 1.3</p>\n"
			u"<p class=\"credit1\">Copyright (c) 2004 Tim Brechbill, 2010 David Bolton.</p>\n"
			u"<p class=\"credit1\">Distributed under the GNU General Public License 2.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">libcurl 7.88.1</p>\n"
			u"<p class=\"credit1\">Copyright (c) 1996-2022 Daniel Stenberg, and many contributors.</p>\n"
			u"<p class=\"credit1\">Distributed under the curl License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">OpenCV 4.6.0</p>\n"
			u"<p class=\"credit1\">Copyright (C) 2000-2022, Intel Corporation, OpenCV Foundation and other contributors.</p>\n"
			u"<p class=\"credit1\">Distributed under the 3-clause BSD License.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">libfreenect 0.5.3</p>\n"
			u"<p class=\"credit1\">Copyright (c) 2009-2014 individual OpenKinect contributors.</p>\n"
			u"<p class=\"credit1\">Distributed under the Apache License 2.0 or the GNU General Public License 2.</p>\n"
			u"<br>\n"
			u"<p class=\"credit0\">Boost 1.74.0</p>\n"
			u"<p class=\"credit1\">Copyright Boost project contributors.</p>\n"
			u"<p class=\"credit1\">Distributed under the Boost Software License 1.0.</p>\n"
			u"<br>\n"
			u"</body>\n"
			u"</html>";

		// A level outside the tables is taken as the nearest one.
		int32 ClampLevel(const int32 level)
		{
			// Keeps the table lookups in range: -3 becomes 0 (error) and 12 becomes 6 (debug).
			return std::clamp(level, 0, LevelCount - 1);
		}

		String ProgramStem()
		{
			return FileSystem::BaseName(platform::text::FromNativePath(platform::process::ExecutablePath()));
		}
	}

	namespace detail
	{
		// Works through the input one character at a time and never looks at its own output, so an
		// ampersand it has just produced is not escaped again. Surrogate pairs pass through
		// unchanged, since neither half matches a case.
		String EscapeHTML(const String& text)
		{
			String escaped;
			// Enough for text without special characters; each replacement makes the string longer
			// than this.
			escaped.reserve(text.size());
			for (const char16_t c : text)
			{
				switch (c)
				{
				case u'&': escaped += u"&amp;"; break;
				case u'"': escaped += u"&quot;"; break;
				case u'\'': escaped += u"&apos;"; break;
				case u'<': escaped += u"&lt;"; break;
				case u'>': escaped += u"&gt;"; break;
				default: escaped.push_back(c); break;
				}
			}
			return escaped;
		}
	}

	// Takes the lock so that a line being written is finished before the footer follows it.
	CLogger::~CLogger()
	{
		lock();
		m_writer.write(Footer);
		m_open = false;
		m_writer.close();
		m_onceIds.clear();
		unlock();
	}

	void CLogger::open()
	{
		const String programStem = ProgramStem();
		// The file name uses the raw stem and the markup the escaped one: a stem of a&b names the
		// file a&b_log.html, while the title and heading get the ampersand as an entity.
		const String stem = detail::EscapeHTML(programStem);
		// Opening may itself log; the lock is not held yet and the log is still closed, so such
		// lines are dropped.
		m_writer.open(programStem + u"_log.html", OpenMode::Trunc, TextEncoding::UTF8);

		lock();
		m_writer.write(HeadPiece1);
		m_writer.write(stem);
		m_writer.write(HeadPiece3);
		m_writer.write(stem);
		m_writer.write(HeadPiece5);
		// Set after the head is written and under the same lock, so no filtered line can land
		// before or inside it.
		m_open = true;
		unlock();
	}

	// The filter and the write share one hold of the lock, so the output level cannot change
	// between them and lines from several threads do not mix.
	void CLogger::write(const String& text, const int32 level)
	{
		lock();
		if (passes(level))
		{
			echoAndWrite(text, level);
		}
		unlock();
	}

	// The caller supplies finished markup, such as the hr rule written around the main thread's
	// run. There is no escaping, level test or debug echo, so plain text belongs in write().
	void CLogger::writeRaw(const String& html)
	{
		lock();
		m_writer.write(html + u'\n');
		unlock();
	}

	// The id alone decides what counts as a repeat; a different text under a known id is dropped.
	// The id is recorded only when the level passes, so a line filtered out now can still appear
	// after the output level is raised.
	void CLogger::writeOnce(const int32 level, const String& text, const int32 id)
	{
		lock();
		if (passes(level))
		{
			// m_onceIds stays sorted, which the binary search relies on. With ids 3 and 7 stored,
			// id 5 finds the place of 7 and is inserted before it, giving 3, 5, 7.
			const auto it = std::lower_bound(m_onceIds.begin(), m_onceIds.end(), id);
			if (it == m_onceIds.end() || *it != id)
			{
				m_onceIds.insert(it, id);
				echoAndWrite(text, level);
			}
		}
		unlock();
	}

	// The value is stored unchecked; passes() treats anything but 1 and 2 as the strictest
	// setting.
	void CLogger::setOutputLevel(const int32 level)
	{
		lock();
		m_outputLevel = level;
		unlock();
	}

	// Holds the lock twice, briefly: first to test the level and copy the settings, then to write
	// the finished line. Scaling and encoding run in between, so other threads can log meanwhile
	// and their lines may come first in the file.
	void CLogger::writeImage(const String& text, const Image& image, const int32 level)
	{
		lock();
		const bool passed = passes(level);
		const uint32 maxSize = static_cast<uint32>(m_imageMaxSize);
		const int32 quality = m_imageQuality;
		unlock();
		if (!passed)
		{
			return;
		}
		const int32 l = ClampLevel(level);
		platform::debug::WriteDebugString(u"[" + LevelNames[l] + u"]" + text + u"\n");

		// Encoded without the lock: the encoders log their own refusal of an empty image.
		const bool fits = maxSize >= image.width() && maxSize >= image.height();
		// Both sides must be within the limit: at 640, a 640 x 480 image is used as it is and a
		// 641 x 480 one is scaled. When it fits, the empty Image is only a placeholder.
		const Image scaled = fits ? Image() : image.fitted(maxSize, maxSize, 5);
		// A reference, so an image that fits is encoded without copying its pixels.
		const Image& chosen = fits ? image : scaled;
		// Quality 100 selects PNG; anything lower is JPEG at that quality. The data type in the
		// line below must follow the same test.
		const std::vector<uint8> bytes = quality == 100 ? chosen.encodePNG(248) : chosen.encodeJPEG(quality);
		// Taken from the chosen image, so the width and height attributes match the encoded pixels
		// and not the size before scaling.
		const std::string width = std::to_string(chosen.width());
		const std::string height = std::to_string(chosen.height());

		String line = ParagraphOpenings[l];
		line += u"<img src=\"data:image/";
		line += quality == 100 ? u"png" : u"jpeg";
		line += u";base64,";
		line += encodeBase64(bytes);
		line += u"\" width=\"";
		// The digits are plain ASCII, so copying them char by char widens them correctly to
		// UTF-16.
		line.append(width.begin(), width.end());
		line += u"\" height=\"";
		line.append(height.begin(), height.end());
		line += u"\">";
		line += detail::EscapeHTML(text);
		line += ParagraphEnd;

		lock();
		// The lock was released during encoding, so the open flag is tested again. The level is
		// not: a line that passed at the start is kept even if the output level has changed since.
		if (m_open)
		{
			m_writer.write(line);
		}
		unlock();
	}

	void CLogger::setImageMaxSize(const int32 size)
	{
		// As unsigned, a negative size becomes a huge one and ends at the upper limit: -1 gives
		// 8192, while 0 gives 1. The stored size is therefore from 1 to 8192.
		const uint32 value = static_cast<uint32>(size);
		lock();
		m_imageMaxSize = value == 0 ? 1 : static_cast<int32>(std::min<uint32>(value, 8192));
		unlock();
	}

	void CLogger::setImageQuality(const int32 quality)
	{
		// The same conversion makes -1 end at 100, which means PNG in writeImage; 0 stays 0 and
		// means JPEG.
		const uint32 value = static_cast<uint32>(quality);
		lock();
		m_imageQuality = static_cast<int32>(std::min<uint32>(value, 100));
		unlock();
	}

	void CLogger::lock()
	{
		// exchange returns the previous value, so false means this thread has just taken the lock.
		// The acquire here pairs with the release in unlock(), which makes the former holder's
		// changes to the writer and the ids visible.
		while (m_busy.exchange(true, std::memory_order_acquire))
		{
			// Gives up the time slice, since the holder may be busy writing to the file.
			platform::time::YieldThread();
		}
	}

	void CLogger::unlock()
	{
		m_busy.store(false, std::memory_order_release);
	}

	// Call with the lock held, as it reads the open flag and the output level. While the log is
	// closed nothing passes, whatever the level.
	bool CLogger::passes(const int32 level) const
	{
		if (!m_open)
		{
			return false;
		}
		const int32 l = ClampLevel(level);
		if (m_outputLevel == 2)
		{
			return true;
		}
		if (m_outputLevel == 1)
		{
			// Drops debug only; a level above 6 is clamped to debug first and so is dropped too.
			return l < 6;
		}
		// Keeps error, fail, warning and script, and drops app, info and debug.
		return l < 4;
	}

	// The caller holds the lock and has already asked passes(). The debug output gets the plain
	// text behind the level's name, as in [warning]text, while the file gets it escaped inside a
	// paragraph of that level's class.
	void CLogger::echoAndWrite(const String& text, const int32 level)
	{
		const int32 l = ClampLevel(level);
		platform::debug::WriteDebugString(u"[" + LevelNames[l] + u"]" + text + u"\n");
		m_writer.write(ParagraphOpenings[l] + detail::EscapeHTML(text) + ParagraphEnd);
	}
}

// INIReader: a shared handle on an INI file read into a tree, with values found by dotted keys
// ("Window.iWidth" is key iWidth of section Window).
#pragma once
#include <memory>
#include "engine/base/Optional.hpp"
#include "engine/base/String.hpp"

namespace orx
{
	class INIReader
	{
	public:
		class CINIReader;

		// Nothing open.
		INIReader();

		explicit INIReader(const FilePath& path);

		// False, silently, when the file cannot be opened; false with a log line when it is not valid INI.
		bool open(const FilePath& path);

		bool isOpened() const;

		// The full path; empty while closed.
		String path() const;

		// The text stored under the key; empty when there is none.
		Optional<String> get(const String& key) const;

		// String: the text; bool: "true" or "false" in any case; int32: the leading number.
		template <class Type>
		Optional<Type> getOpt(const String& key) const;

		template <class Type>
		Type getOr(const String& key, const Type& defaultValue) const
		{
			return getOpt<Type>(key).value_or(defaultValue);
		}

		void close();

	private:
		std::shared_ptr<CINIReader> m_reader;
	};

	template <>
	Optional<String> INIReader::getOpt<String>(const String& key) const;

	template <>
	Optional<bool> INIReader::getOpt<bool>(const String& key) const;

	template <>
	Optional<int32> INIReader::getOpt<int32>(const String& key) const;
}

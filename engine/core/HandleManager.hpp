// HandleManager: one component's table of resources by id. Ids count up from 1 and are reused only
// after the counter wraps; id 0 holds the Null resource and is never erased.
#pragma once
#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>
#include "engine/api/Log.hpp"
#include "engine/base/Format.hpp"
#include "engine/base/String.hpp"
#include "engine/core/OrvexEngine.hpp"

namespace orx
{
	// Id is uint32 in the engine; a narrower type only makes the wrap reachable in tests.
	template <class T, class Id = uint32>
	class HandleManager
	{
	public:
		using Map = std::unordered_map<Id, std::shared_ptr<T>>;

		explicit HandleManager(String name)
			: m_name(std::move(name))
		{
		}

		// The Null resource under id 0, stored by the component's initialisation.
		void setNull(std::shared_ptr<T> object)
		{
			m_entries[Id(0)] = std::move(object);
		}

		// A new id for the object, or 0 (nothing stored, one log line) when the table is full.
		Id add(std::shared_ptr<T> object)
		{
			++m_lastId;
			if (m_lastId == Id(0))
			{
				m_wrapped = true;
			}
			if (!m_wrapped)
			{
				if (m_entries.size() >= Capacity())
				{
					return full();
				}
				m_entries[m_lastId] = std::move(object);
				return m_lastId;
			}
			// The first free id from here on; the search is bounded, so a full table cannot spin.
			if (m_entries.size() < Capacity())
			{
				Id candidate = m_lastId;
				for (uint64 tried = 0; tried <= uint64(std::numeric_limits<Id>::max()); ++tried, ++candidate)
				{
					if (candidate != Id(0) && m_entries.find(candidate) == m_entries.end())
					{
						m_lastId = candidate;
						m_entries[candidate] = std::move(object);
						return candidate;
					}
				}
			}
			return full();
		}

		// The object under the id; nullptr when there is none.
		std::shared_ptr<T> get(const Id id) const
		{
			const auto it = m_entries.find(id);
			return it == m_entries.end() ? nullptr : it->second;
		}

		// Id 0 stays; any other id is removed and counted as one released asset.
		void erase(const Id id)
		{
			if (id == Id(0))
			{
				return;
			}
			m_entries.erase(id);
			if (IOrvexProfiler* profiler = OrvexEngine::GetProfiler())
			{
				profiler->onAssetReleased();
			}
		}

		void clear()
		{
			m_entries.clear();
		}

		bool contains(const Id id) const { return m_entries.find(id) != m_entries.end(); }

		size_t size() const { return m_entries.size(); }

		const String& name() const { return m_name; }

		const Map& entries() const { return m_entries; }

	private:
		// Every id value, or what the map can hold when that is less.
		static size_t Capacity()
		{
			static const size_t capacity = static_cast<size_t>(
				std::min<uint64>(uint64(std::numeric_limits<Id>::max()) + 1, Map().max_size()));
			return capacity;
		}

		Id full()
		{
			Log(1, Format(m_name, u" これ以上のデータを確保できません。"));
			return Id(0);
		}

		String m_name;
		Id m_lastId = 0;
		bool m_wrapped = false;
		Map m_entries;
	};
}

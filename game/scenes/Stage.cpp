// CStage: map loading, the per-frame order of the actor tables, pause and the clear fade-out.
#include "game/scenes/Stage.hpp"
#include <cstdlib>
#include <string>
#include "game/GameAssets.hpp"
#include "game/SceneManager.hpp"
#include "game/actors/Block.hpp"
#include "game/actors/Enemy.hpp"
#include "game/actors/EnemyBoss.hpp"
#include "game/actors/Item.hpp"
#include "game/actors/Player.hpp"
#include "game/actors/Wall.hpp"

namespace hue
{
	// Builds a stage from a text map and runs its frames. The constructor loads the map, creating
	// an owned actor per occupied cell and registering it in a table, and only then links the
	// actors to each other. Each frame places light and camera, updates the actors if the stage is
	// being played, draws them in every pause state, and finally purges dead table entries. The
	// camera globals carry the view from one frame to the next, and g_pauseState decides between
	// play, pause and the closing fade.
	Float3 g_cameraEye;
	Float3 g_cameraFocus;
	Float3 g_cameraUp;

	namespace
	{
		// The leading decimal integer of a token whose characters were narrowed to 8 bits.
		int TokenValue(const std::string& token)
		{
			// Parsing stops at the first character that is not a digit, and a token without digits
			// gives 0. Values beyond 1000 in either direction become -1, which matches no cell
			// code, so the loader skips them.
			const long value = std::strtol(token.c_str(), nullptr, 10);
			return value < -1000 || value > 1000 ? -1 : static_cast<int>(value);
		}

		// The tables in the order the stage visits them.
		ObjectTable* const VisitOrder[] = { &g_blocks, &g_players, &g_enemies, &g_bosses, &g_walls, &g_items };
	}

	StageCells ReadStageCells(const orx::FilePath& path)
	{
		// Zero-filled up front, so cells the text does not reach stay Empty.
		StageCells cells{};
		orx::TextReader reader(path);
		std::string token;
		int count = 0;
		bool ended = !reader.isOpened();
		while (!ended && count < MapCells)
		{
			const orx::Optional<char16_t> c = reader.readChar();
			ended = !c.has_value();
			if (ended || *c == u',' || *c == u'\n')
			{
				// At the end of the text only a pending token counts: "1,2" yields two cells with
				// or without a final newline. Between separators an empty token does count, as a 0
				// cell.
				if (!ended || !token.empty())
				{
					cells[count++] = TokenValue(token);
				}
				token.clear();
			}
			else
			{
				token += static_cast<char>(static_cast<unsigned char>(*c & 0xFF));
			}
		}
		reader.close();
		return cells;
	}

	orx::FilePath StageMapPath(const orx::int32 stageIndex)
	{
		const char16_t* const paths[] = { u"engine\\data\\MapData1.txt", u"engine\\data\\MapData2.txt",
			u"engine\\data\\MapData3.txt", u"engine\\data\\MapData4.txt" };
		// An index outside 0..3 falls back to the first map.
		return paths[stageIndex >= 0 && stageIndex < 4 ? stageIndex : 0];
	}

	float StageDetectRange(const orx::int32 stageIndex)
	{
		const float ranges[] = { 400, 300, 300, 800 };
		return ranges[stageIndex >= 0 && stageIndex < 4 ? stageIndex : 0];
	}

	StageCamera::StageCamera()
	{
		// m_camera is a member of CStage, so this runs before the stage's constructor body and
		// each new stage starts from the same view.
		g_cameraEye = { 0, 600, -500 };
		g_cameraFocus = { 0, 0, 0 };
		g_cameraUp = { 0, 1, 0 };
	}

	void ApplyStageCamera()
	{
		orx::Camera camera;
		camera.eye = ToVec3(g_cameraEye);
		camera.focus = ToVec3(g_cameraFocus);
		camera.up = ToVec3(g_cameraUp);
		camera.fov = 90;
		camera.nearZ = 10;
		camera.farZ = 10000;
		orx::Scene3D::SetCamera(camera);
		// Without a player the camera stays where it is.
		if (const Object* player = FindPlayer())
		{
			// The globals move after the camera was set, so the view follows the player one frame
			// late. Eye and focus share x and y, which makes the camera look straight along z.
			g_cameraEye.x = g_cameraFocus.x = player->m_position.x;
			g_cameraEye.y = g_cameraFocus.y = player->m_position.y;
		}
	}

	CStage::CStage()
		: m_pauseFont(100, orx::Typeface::Black), m_startHintFont(30, orx::Typeface::Default),
		  m_menuHintFont(30, orx::Typeface::Default), m_restFont(70, orx::Typeface::Default)
	{
		// The pause state is global and outlives a scene, so a value left by the previous stage
		// has to be cleared.
		g_pauseState = PauseState::Playing;
		m_fading = false;
		LoadStageMap();
		m_light.colour = orx::ColorF(1, 1, 1, 1);
		m_light.kind = 1;
		m_light.range = 10000;
		m_light.sphereRadius = 10;
		// Linking needs full tables: an actor linked during loading would miss neighbours from
		// later cells.
		for (ObjectTable* table : VisitOrder)
		{
			table->forEach([](Object& object) { object.link(); });
		}
		orx::SoundAsset(Assets::BGM).play();
	}

	CStage::~CStage()
	{
		// The tables outlive the stage. They are emptied here, before the members are destroyed,
		// so that no pointer to a freed actor remains.
		for (ObjectTable* table : VisitOrder)
		{
			table->clear();
		}
	}

	void CStage::LoadStageMap()
	{
		g_stageDetectRange = StageDetectRange(g_stageIndex);
		const StageCells cells = ReadStageCells(StageMapPath(g_stageIndex));
		for (int i = 0; i < MapCells; ++i)
		{
			// Cells are 100 units apart and rows go downwards: cell 90 is column 1, row 1, at
			// (100, -100, 0).
			const Float3 centre{ 100.0f * (i % MapColumns), -100.0f * (i / MapColumns), 0.0f };
			std::unique_ptr<Object> actor;
			ObjectTable* table = nullptr;
			switch (cells[i])
			{
			case Cell::Block:
				actor = std::make_unique<CBlock>(centre);
				table = &g_blocks;
				break;
			case Cell::Wall:
				actor = std::make_unique<CWall>(centre);
				table = &g_walls;
				break;
			case Cell::Enemy:
				actor = std::make_unique<CEnemy>(centre);
				table = &g_enemies;
				break;
			case Cell::Boss:
				actor = std::make_unique<CEnemyBoss>(centre);
				table = &g_bosses;
				break;
			case Cell::Player:
				actor = std::make_unique<CPlayer>(centre);
				table = &g_players;
				break;
			case Cell::Item:
				actor = std::make_unique<CItem>(centre);
				table = &g_items;
				break;
			default:
				continue;
			}
			// The pointer must be taken before the move below, which leaves actor null.
			table->insert(actor.get());
			m_actors.push_back(std::move(actor));
		}
	}

	void CStage::update()
	{
		const orx::SoundAsset bgm(Assets::BGM);
		bgm.setVolume(1 - m_fade);
		// Read before ApplyStageCamera() moves the eye, so the light sits exactly where this frame
		// is viewed from.
		m_light.position = g_cameraEye;
		m_light.apply(124);
		ApplyStageCamera();
		switch (g_pauseState)
		{
		case PauseState::Playing:
			// The pause takes effect on the next frame; the actors still get this frame's update.
			if (orx::Input::KeySpace.clicked())
			{
				g_pauseState = PauseState::Paused;
			}
			for (ObjectTable* table : VisitOrder)
			{
				table->forEach([](Object& object) { object.update(); });
			}
			break;
		case PauseState::Paused:
			if (orx::Input::KeySpace.clicked())
			{
				g_pauseState = PauseState::Playing;
			}
			if (orx::Input::KeyBackspace.clicked())
			{
				bgm.stop();
				g_nextScene = SceneKind::Menu;
			}
			drawPauseTexts();
			break;
		default:
			// Any state other than Playing and Paused starts the closing fade. The actors stand
			// still but are still drawn.
			m_fading = true;
			break;
		}
		orx::Box(orx::Vec3(0, 0, 10), orx::Vec3(133500, 133500, 10)).draw(orx::TextureAsset(Assets::BackGraphic));
		for (ObjectTable* table : VisitOrder)
		{
			table->forEach([](Object& object) { object.draw(); });
		}
		if (m_fading)
		{
			// The fade takes about a hundred frames, and the music volume set at the top of
			// update() falls with it.
			m_fade += 0.01;
			orx::Rect(0, 0, 1280, 600).draw(orx::ColorF(0, 0, 0, m_fade).toColor());
			if (m_fade > 1)
			{
				bgm.stop();
				orx::Rect(0, 0, 1280, 600).draw(orx::Color(0, 0, 0, 255));
				g_nextScene = SceneKind::Clear;
			}
		}
		// Purging waits until the visits are over, since removing entries during forEach() would
		// disturb its iteration. The actors stay in m_actors, so the neighbour lists remain valid.
		PurgeDeadBlocks();
		PurgeDeadPlayers();
		PurgeDeadEnemies();
		PurgeDeadBosses();
		PurgeDeadWalls();
		PurgeDeadItems();
	}

	void CStage::drawPauseTexts() const
	{
		m_pauseFont.drawCenter(u"ポーズ", orx::Vec2(640, 200), orx::Color::FromPacked(0xff2222b2), 2.0);
		m_restFont.drawCenter(u"～ 休憩中 ～", orx::Vec2(640, 350), orx::Color::FromPacked(0xff00ffff), 2.0);
		m_startHintFont.drawCenter(u"Spaceでスタート", orx::Vec2(640, 500), orx::Color::FromPacked(0xff000000), 2.0);
		m_menuHintFont.drawCenter(u"BackSpaceでメニューに戻る", orx::Vec2(980, 600), orx::Color::FromPacked(0xff000000), 2.0);
	}
}

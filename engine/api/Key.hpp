// Key: one Windows virtual-key code read from the input component's key tables, and the global
// key and mouse-button constants.
#pragma once
#include "engine/base/Types.hpp"

namespace orx
{
	// Holds only a code, no state: each read looks the code up in the tables at the time of the
	// call, so a constant such as KeyA can be kept and copied freely.
	class Key
	{
	public:
		// The character's code, 'a'-'z' stored as 'A'-'Z'; the low 8 bits are kept.
		constexpr explicit Key(const char16_t character)
			: m_code(static_cast<uint8>(character >= u'a' && character <= u'z' ? character - 32 : character)) {}

		// The key of a virtual-key code as it is.
		static constexpr Key FromCode(const uint8 code)
		{
			// The public constructor moves 97..122 down by 32, so the code is written in
			// afterwards to stay as given: FromCode(112) keeps 112, which is KeyF1, while
			// Key(u'p'), also 112, becomes 80, which is KeyP.
			Key key(u'\0');
			key.m_code = code;
			return key;
		}

		constexpr uint8 code() const { return m_code; }

		// Down in this frame.
		bool pressed() const;

		// Went down in this frame.
		bool clicked() const;

		// Went up in this frame.
		bool released() const;

		// Compares the codes alone: Key(u'a') equals KeyA, both 65, but KeyShift (16) and
		// KeyLShift (160) are different keys.
		constexpr bool operator==(const Key&) const = default;

	private:
		// One unsigned byte, 0..255, so it can index the 256-entry key tables without a range
		// check.
		uint8 m_code;
	};

	namespace Input
	{
		// Mouse buttons have virtual-key codes like the keyboard's and lie in the same tables, so
		// pressed(), clicked() and released() serve them unchanged.
		inline constexpr Key MouseL = Key::FromCode(1);
		inline constexpr Key MouseR = Key::FromCode(2);
		// Control+Break on Windows: a keyboard key, although its code lies between those of the
		// mouse buttons.
		inline constexpr Key KeyCancel = Key::FromCode(3);
		inline constexpr Key MouseM = Key::FromCode(4);
		inline constexpr Key MouseX1 = Key::FromCode(5);
		inline constexpr Key MouseX2 = Key::FromCode(6);
		inline constexpr Key KeyBackspace = Key::FromCode(8);
		inline constexpr Key KeyTab = Key::FromCode(9);
		inline constexpr Key KeyClear = Key::FromCode(12);
		// Windows gives the Enter key of the numeric keypad this same code, so the two cannot be
		// told apart here.
		inline constexpr Key KeyEnter = Key::FromCode(13);
		// Codes 16 to 18 stand for either side's key; 160 to 165 below name the left or right one.
		inline constexpr Key KeyShift = Key::FromCode(16);
		inline constexpr Key KeyControl = Key::FromCode(17);
		inline constexpr Key KeyAlt = Key::FromCode(18);
		inline constexpr Key KeyPause = Key::FromCode(19);
		inline constexpr Key KeyEscape = Key::FromCode(27);
		inline constexpr Key KeySpace = Key::FromCode(32);
		inline constexpr Key KeyPageUp = Key::FromCode(33);
		inline constexpr Key KeyPageDown = Key::FromCode(34);
		inline constexpr Key KeyEnd = Key::FromCode(35);
		inline constexpr Key KeyHome = Key::FromCode(36);
		inline constexpr Key KeyLeft = Key::FromCode(37);
		inline constexpr Key KeyUp = Key::FromCode(38);
		inline constexpr Key KeyRight = Key::FromCode(39);
		inline constexpr Key KeyDown = Key::FromCode(40);
		inline constexpr Key KeyPrintScreen = Key::FromCode(44);
		inline constexpr Key KeyInsert = Key::FromCode(45);
		inline constexpr Key KeyDelete = Key::FromCode(46);
		// The digit codes 48..57 equal the characters '0'..'9', so Key(u'5') is Key5 (53). The
		// keypad digits have codes of their own.
		inline constexpr Key Key0 = Key::FromCode(48);
		inline constexpr Key Key1 = Key::FromCode(49);
		inline constexpr Key Key2 = Key::FromCode(50);
		inline constexpr Key Key3 = Key::FromCode(51);
		inline constexpr Key Key4 = Key::FromCode(52);
		inline constexpr Key Key5 = Key::FromCode(53);
		inline constexpr Key Key6 = Key::FromCode(54);
		inline constexpr Key Key7 = Key::FromCode(55);
		inline constexpr Key Key8 = Key::FromCode(56);
		inline constexpr Key Key9 = Key::FromCode(57);
		// The letter codes 65..90 equal the capitals 'A'..'Z'; the constructor folds small letters
		// onto them, so Key(u'a') and Key(u'A') are both KeyA.
		inline constexpr Key KeyA = Key::FromCode(65);
		inline constexpr Key KeyB = Key::FromCode(66);
		inline constexpr Key KeyC = Key::FromCode(67);
		inline constexpr Key KeyD = Key::FromCode(68);
		inline constexpr Key KeyE = Key::FromCode(69);
		inline constexpr Key KeyF = Key::FromCode(70);
		inline constexpr Key KeyG = Key::FromCode(71);
		inline constexpr Key KeyH = Key::FromCode(72);
		inline constexpr Key KeyI = Key::FromCode(73);
		inline constexpr Key KeyJ = Key::FromCode(74);
		inline constexpr Key KeyK = Key::FromCode(75);
		inline constexpr Key KeyL = Key::FromCode(76);
		inline constexpr Key KeyM = Key::FromCode(77);
		inline constexpr Key KeyN = Key::FromCode(78);
		inline constexpr Key KeyO = Key::FromCode(79);
		inline constexpr Key KeyP = Key::FromCode(80);
		inline constexpr Key KeyQ = Key::FromCode(81);
		inline constexpr Key KeyR = Key::FromCode(82);
		inline constexpr Key KeyS = Key::FromCode(83);
		inline constexpr Key KeyT = Key::FromCode(84);
		inline constexpr Key KeyU = Key::FromCode(85);
		inline constexpr Key KeyV = Key::FromCode(86);
		inline constexpr Key KeyW = Key::FromCode(87);
		inline constexpr Key KeyX = Key::FromCode(88);
		inline constexpr Key KeyY = Key::FromCode(89);
		inline constexpr Key KeyZ = Key::FromCode(90);
		// Windows reports 96..105 for the keypad digits while Num Lock is on. As characters these
		// numbers are '`' and 'a'..'i', so Key(u'a') gives KeyA and not KeyNum1 (97).
		inline constexpr Key KeyNum0 = Key::FromCode(96);
		inline constexpr Key KeyNum1 = Key::FromCode(97);
		inline constexpr Key KeyNum2 = Key::FromCode(98);
		inline constexpr Key KeyNum3 = Key::FromCode(99);
		inline constexpr Key KeyNum4 = Key::FromCode(100);
		inline constexpr Key KeyNum5 = Key::FromCode(101);
		inline constexpr Key KeyNum6 = Key::FromCode(102);
		inline constexpr Key KeyNum7 = Key::FromCode(103);
		inline constexpr Key KeyNum8 = Key::FromCode(104);
		inline constexpr Key KeyNum9 = Key::FromCode(105);
		inline constexpr Key KeyNumMultiply = Key::FromCode(106);
		inline constexpr Key KeyNumAdd = Key::FromCode(107);
		inline constexpr Key KeyNumSeparator = Key::FromCode(108);
		inline constexpr Key KeyNumSubtract = Key::FromCode(109);
		inline constexpr Key KeyNumDecimal = Key::FromCode(110);
		inline constexpr Key KeyNumDivide = Key::FromCode(111);
		// The function keys run without a gap, so F1 to F12 are FromCode(111 + n): n = 5 gives
		// 116, KeyF5.
		inline constexpr Key KeyF1 = Key::FromCode(112);
		inline constexpr Key KeyF2 = Key::FromCode(113);
		inline constexpr Key KeyF3 = Key::FromCode(114);
		inline constexpr Key KeyF4 = Key::FromCode(115);
		inline constexpr Key KeyF5 = Key::FromCode(116);
		inline constexpr Key KeyF6 = Key::FromCode(117);
		inline constexpr Key KeyF7 = Key::FromCode(118);
		inline constexpr Key KeyF8 = Key::FromCode(119);
		inline constexpr Key KeyF9 = Key::FromCode(120);
		inline constexpr Key KeyF10 = Key::FromCode(121);
		inline constexpr Key KeyF11 = Key::FromCode(122);
		inline constexpr Key KeyF12 = Key::FromCode(123);
		// The tables tell whether this key is held down, not whether Num Lock is switched on.
		inline constexpr Key KeyNumLock = Key::FromCode(144);
		inline constexpr Key KeyLShift = Key::FromCode(160);
		inline constexpr Key KeyRShift = Key::FromCode(161);
		inline constexpr Key KeyLControl = Key::FromCode(162);
		inline constexpr Key KeyRControl = Key::FromCode(163);
		inline constexpr Key KeyLAlt = Key::FromCode(164);
		inline constexpr Key KeyRAlt = Key::FromCode(165);
		// For the OEM keys the character typed can depend on the keyboard layout. Their codes are
		// not character codes: Key(u';') holds 59, not 186.
		inline constexpr Key KeyOEM1 = Key::FromCode(186);
		// Plus, comma, minus and period keep their codes 187..190 in every layout, but need these
		// constants too: Key(u',') holds 44, which is KeyPrintScreen.
		inline constexpr Key KeyOEMPlus = Key::FromCode(187);
		inline constexpr Key KeyOEMComma = Key::FromCode(188);
		inline constexpr Key KeyOEMMinus = Key::FromCode(189);
		inline constexpr Key KeyOEMPeriod = Key::FromCode(190);
		inline constexpr Key KeyOEM2 = Key::FromCode(191);
		inline constexpr Key KeyOEM3 = Key::FromCode(192);
		inline constexpr Key KeyOEM4 = Key::FromCode(219);
		inline constexpr Key KeyOEM5 = Key::FromCode(220);
		inline constexpr Key KeyOEM6 = Key::FromCode(221);
		inline constexpr Key KeyOEM7 = Key::FromCode(222);
		// The extra key that 102-key keyboards have.
		inline constexpr Key KeyOEM102 = Key::FromCode(226);
	}
}

"""Every kind of key a browser sends, on the screens that refuse keys and in a
name: each is a key, a key with no character, or nothing, and the game goes on
with no error in the page. Also the site served by a static server."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import game  # noqa: E402
import page_test  # noqa: E402

PASTE = ("(function (text) { var data = new DataTransfer(); data.setData('text/plain', text);"
         " document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true })); })(%r)")


class BadInput(page_test.PageTest):
    def test_keys_without_a_character_are_refused_and_the_browsers_keys_are_nothing(self):
        player = self.start()
        player.expect(game.intro_screen(), "the intro")
        self.page.key("Shift")
        self.page.type("x")
        player.expect(game.count_screen(), "the player count")
        # Nothing for the game: modifiers alone, dead keys, a key an input method
        # composes, and the browser's own: function keys, Ctrl, Alt and Meta combinations.
        for key, modifiers in [("Shift", ()), ("Control", ()), ("CapsLock", ()), ("Dead", ()),
                               ("Process", ()), ("a", ("Control",)), ("r", ("Meta",)), ("2", ("Control",)),
                               ("F1", ()), ("F5", ()), ("F12", ()), ("F2", ("Shift",)), ("x", ("Alt",)),
                               ("2", ("Alt",)), ("ArrowLeft", ("Alt",)), ("Enter", ("Alt",))]:
            self.page.key(key, modifiers)
        self.page.call("Input.insertText", text="3")  # an input method's commit, with nothing to edit
        player.expect(game.count_screen(), "the player count, untouched")
        # Keys with no character: refused, shown as a blank.
        for key, modifiers in [("ArrowUp", ()), ("Escape", ()), ("Tab", ()), ("Home", ()), ("Insert", ()),
                               ("PageDown", ("Shift",))]:
            self.page.key(key, modifiers)
            player.expect(game.count_screen(" "), "the player count refusing %s" % "+".join(modifiers + (key,)))
        # A key held down repeats; an accented letter from a dead key is a character.
        self.page.key("7", repeat=True)
        player.expect(game.count_screen("7"), "the player count refusing a repeated 7")
        self.page.key("é")
        player.expect(game.count_screen("é"), "the player count refusing é")
        self.page.key("ß", ("Alt",))  # what Option or AltGr composes is that character
        player.expect(game.count_screen("ß"), "the player count refusing ß")
        self.page.type("1")
        # A name: keys without characters are not kept; a paste types its text,
        # wide characters (two columns each) included, and its line end is Enter.
        player.expect(game.name_screen(1), "the name screen")
        for key in ["ArrowLeft", "F1", "Escape", "Tab", "Delete", "End"]:
            self.page.key(key)
        self.page.type("Ann")
        player.expect(game.name_screen(1, "Ann"), "Ann typed among keys without characters")
        self.page.evaluate(PASTE % " Lee\u4e2d\U0001F600")
        player.expect(game.name_screen(1, "Ann Lee\u4e2d\U0001F600"), "a paste typed")
        self.page.evaluate(PASTE % "\r\n")
        player.names = {1: "Ann Lee\u4e2d\U0001F600"}
        player.scores = {1: 0}
        player.expect(game.sound_screen(), "the sound question after a pasted line end")
        self.page.type("n")
        player.board(1, 1)
        self.assertNoPageErrors()

    def test_served_by_a_static_server(self):
        player = self.start(page_test.served_url())
        player.setup(["Ann"])
        player.turn(1, 1)
        player.board(1, 2)
        self.assertNoPageErrors()


if __name__ == "__main__":
    page_test.main()

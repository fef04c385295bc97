"""What a screen reader gets: the screen's rows as text in Chromium's
accessibility tree (the DevTools protocol's Accessibility.getFullAXTree), not an
image, and a live region that says each new screen once and a refused key in the
screen's own words, after every kind of screen of a whole game."""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import page_test  # noqa: E402

# The rows each kind of screen must say, from row 3 down ("all": every row of
# text from 3 on); "name" says the name screen as it came, before the typing.
SAID_ROWS = {"intro": [10, 11, 12, 13, 20], "count": [12, 14], "name": [10], "sound": [10, 12],
             "board": [3, 4, 8, 22], "question": [7, 8, 10, 11, 12, 22], "verdict": [15, 17, 22],
             "summary": "all", "final": "all", "again": "all", "same": "all"}


def words(text):
    return re.sub(r"\s+", " ", text).strip()


class ScreenReader(page_test.PageTest):
    def said(self):
        return self.page.evaluate("document.getElementById('said').textContent")

    def tree_texts(self):
        """The text of the accessibility tree's nodes under the screen, in order."""
        nodes = self.page.call("Accessibility.getFullAXTree")["nodes"]
        by_id = {n["nodeId"]: n for n in nodes}
        screen = [n for n in nodes if n.get("role", {}).get("value") == "region" and
                  n.get("name", {}).get("value") == "The game's screen"]
        self.assertEqual(len(screen), 1, "the screen in the accessibility tree")
        self.assertFalse([n for n in nodes if n.get("role", {}).get("value") in ("image", "img")],
                         "an image in the accessibility tree")
        texts = []

        def walk(node):
            if node.get("role", {}).get("value") == "StaticText":
                texts.append(node.get("name", {}).get("value", ""))
                return
            for child in node.get("childIds", []):
                if child in by_id:
                    walk(by_id[child])
        walk(screen[0])
        return texts

    def test_the_rows_are_text_and_every_kind_of_screen_is_said(self):
        player = self.start()
        self.page.call("Accessibility.enable")
        self.page.evaluate("window.__said = 0; new MutationObserver(function () { ++window.__said; })"
                           ".observe(document.getElementById('said'), { childList: true, characterData: true, subtree: true })")
        seen = []

        def visit(kind):
            shown = self.page.screen()
            said = words(self.said())
            # Each row of text is in the tree as text, in the row's order.
            tree = words("".join(self.tree_texts()))
            for row in range(1, 26):
                if shown.row(row).strip():
                    self.assertIn(words(shown.row(row)), tree, "row %d of the %s screen in the tree" % (row, kind))
            rows = SAID_ROWS[kind]
            if rows == "all":
                rows = [r for r in range(3, 26) if shown.row(r).strip()]
            for row in rows:
                self.assertIn(words(shown.row(row)), said, "row %d of the %s screen said:\n%s" % (row, kind, said))
            seen.append(kind)
            return False

        player.walk(visit)
        self.assertEqual(seen, list(SAID_ROWS))
        # Said once a screen: no more announcements than screens the game waited on.
        self.assertLess(self.page.evaluate("window.__said"), 2 * (player.turn_count + 40))
        self.assertNoPageErrors()

    def test_a_new_screen_is_said_once_and_typing_a_name_is_not_said_again(self):
        self.start()
        self.page.evaluate("window.__said = []; new MutationObserver(function () {"
                           " window.__said.push(document.getElementById('said').textContent); })"
                           ".observe(document.getElementById('said'), { childList: true, characterData: true, subtree: true })")
        self.page.type("x")
        self.page.wait_for(lambda s: "HOW MANY PLAYERS" in s.row(10), "the count screen")
        self.page.type("1")
        self.page.wait_for(lambda s: "TYPE THE NAME" in s.row(10), "the name screen")
        self.page.type("Ann")
        self.page.wait_for(lambda s: "Ann" in s.row(12), "the name typed")
        self.page.evaluate("0")
        said = self.page.evaluate("window.__said")
        self.assertEqual(len(said), 2, "said: %r" % said)
        self.assertIn("HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?", said[0])
        self.assertIn("TYPE THE NAME OF PLAYER 1 AND PRESS ENTER OR RETURN.", said[1])
        self.assertNoPageErrors()


if __name__ == "__main__":
    page_test.main()

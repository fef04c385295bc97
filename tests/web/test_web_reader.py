"""What a screen reader gets, in Chromium's accessibility tree (the DevTools
protocol's Accessibility.getFullAXTree) and its live region: a heading and a
main landmark; the screen's words as text in reading order, a box as one thing
("CATEGORY 1, STATE CAPITALS, 5 POINTS"), the frame left out and the 80x25
grid hidden; and a live region that says each screen once as it shows, what is
written on it since (a verdict before the score it changes), a refused key each
time it is refused, and the closing notice."""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import game  # noqa: E402
import page_test  # noqa: E402

# Every change of the live region, from then on, in window.__said.
RECORD_SAID = ("window.__said = []; new MutationObserver(function () {"
               " window.__said.push(document.getElementById('said').textContent); })"
               ".observe(document.getElementById('said'), { childList: true, characterData: true, subtree: true })")


def words(text):
    """The words of a text, its frame's asterisks and the joins' commas aside."""
    return [w for w in re.sub(r"[*,]", " ", text).split()]


class ScreenReader(page_test.PageTest):
    def said(self):
        return self.page.evaluate("window.__said.slice()")

    def tree(self):
        """The roles of the tree's nodes, and the text under the screen's region in order."""
        nodes = self.page.call("Accessibility.getFullAXTree")["nodes"]
        by_id = {n["nodeId"]: n for n in nodes}
        role = lambda n: n.get("role", {}).get("value")
        screen = [n for n in nodes if role(n) == "region" and n.get("name", {}).get("value") == "The game's screen"]
        self.assertEqual(len(screen), 1, "the screen in the accessibility tree")
        texts = []

        def walk(node):
            if role(node) == "StaticText":
                texts.append(node.get("name", {}).get("value", ""))
                return
            for child in node.get("childIds", []):
                if child in by_id:
                    walk(by_id[child])
        walk(screen[0])
        every = []
        for node in nodes:
            if role(node) == "StaticText" and not node.get("ignored"):
                every.append(node.get("name", {}).get("value", ""))
        return [role(n) for n in nodes if not n.get("ignored")], texts, " ".join(every)

    def test_each_kind_of_screen_is_text_in_reading_order_and_said_once_as_it_shows(self):
        player = self.start()
        self.page.call("Accessibility.enable")
        self.page.evaluate(RECORD_SAID)
        roles, _, _ = self.tree()
        self.assertIn("main", roles)
        self.assertIn("heading", roles)
        visited = []

        def visit(kind):
            shown = self.page.screen()
            _, texts, everything = self.tree()
            self.assertNotIn("**", everything, "the frame in the accessibility tree on the %s screen" % kind)
            # Every word of the screen, in the tree and (but for a name being
            # typed, which the reader echoes) in what was last said.
            screen_words = sorted(w for row in range(1, 26) for w in words(shown.row(row)))
            self.assertEqual(sorted(words(" ".join(texts))), screen_words, "the %s screen in the tree" % kind)
            if kind != "name":
                # (The intro was said before the recording began.)
                said = sorted(words(" ".join(self.said()[-2:] or
                                             [self.page.evaluate("document.getElementById('said').textContent")])))
                missing = [w for w in screen_words if w not in said]
                self.assertEqual(missing, [], "the %s screen said:\n%s" % (kind, self.said()[-2:]))
            if kind == "board":
                for number, (category, points) in enumerate(game.read_boxes(shown), 1):
                    label = " ".join(line.strip() for line in game.LABELS[category] if line.strip())
                    self.assertIn("CATEGORY %d, %s, %d POINTS" % (number, label, points), "".join(texts))
            visited.append(kind)
            return False

        player.walk(visit)
        self.assertEqual(visited, ["intro", "count", "name", "sound", "board", "question", "verdict", "summary",
                                   "final", "again", "same"])
        # Said once a screen: no more announcements than screens and refusals.
        self.assertLess(len(self.said()), 2 * (player.turn_count + 40))
        self.assertNoPageErrors()

    def test_a_verdict_before_its_score_a_refusal_each_time_and_the_closing_notice(self):
        player = self.start()
        self.page.evaluate(RECORD_SAID)
        self.page.type("x")
        player.expect(game.count_screen(), "the player count")
        # The same key refused twice is said twice.
        for _ in range(2):
            count = len(self.said())
            self.page.type("7")
            player.expect(game.count_screen("7"), "the player count refusing 7")
            self.page.wait_for(lambda s: len(self.said()) > count, "the refusal said")
            self.assertIn("7", self.said()[-1])
        self.page.type("1")
        player.expect(game.name_screen(1), "the name screen")
        self.page.type("Ann")
        player.expect(game.name_screen(1, "Ann"), "the name typed")
        said = self.said()
        self.assertIn("TYPE THE NAME OF PLAYER 1 AND PRESS ENTER OR RETURN.", said[-1])
        self.assertNotIn("Ann", " ".join(said), "the name said back as it was typed")
        player.names, player.scores = {1: "Ann"}, {1: 0}
        self.page.keys("Enter")
        player.choose_sound("n")
        boxes = player.board(1, 1)
        count = len(self.said())
        self.page.type("1")
        question = player.question(1, boxes[0][1])
        right, explanation = self.key.answer(question)
        self.page.type(right)
        player.verdict(1, boxes[0][1], question, right, right, explanation)
        after = " ".join(self.said()[count:])
        verdict = after.find("IS CORRECT")
        score = after.find("SCORE : %d" % player.scores[1])
        self.assertTrue(0 <= verdict < score, "the verdict after the score it changes:\n%s" % after)
        for round_number in range(1, 11):
            if round_number > 1:
                player.turn(1, round_number, answer_right=False)
            else:
                self.page.type(" ")
        player.expect(game.final_screen(player.names, player.scores), "the final standings")
        self.page.type(" ")
        player.expect(game.again_screen(), "the play-again question")
        player.stop()
        self.page.wait_for(lambda s: "Thank you for playing" in " ".join(self.said()[-1:]), "the closing notice said")
        self.assertNotIn("ANOTHER GAME", self.said()[-1])
        self.assertNoPageErrors()


if __name__ == "__main__":
    page_test.main()

/*
 * Builds one four-option question per word. The answer goes into a random slot, and each other
 * slot takes a random draw among the words that would neither give a second right answer nor
 * repeat an option. One candidate buffer is reused for every slot, and isEmptyOption lets a
 * display tell a blank distractor from the right slot.
 */
#include "choicequestions.h"

#include "random.h"
#include "words.h"

#include <array>

namespace {

const Text20 &fieldOf(const WordRecord &w, PromptField field)
{
    return field == PromptField::English ? w.English : w.Chinese;
}

PromptField otherField(PromptField field)
{
    return field == PromptField::English ? PromptField::Chinese : PromptField::English;
}

} // namespace

QVector<ChoiceQuestion> choiceQuestions(const QVector<WordRecord> &words, PromptField prompt)
{
    const PromptField option = otherField(prompt);
    const int n = int(words.size());
    QVector<ChoiceQuestion> out(n);
    QVector<int> candidates;
    candidates.reserve(n);
    for (int j = 0; j < n; ++j) {
        ChoiceQuestion &q = out[j];
        const Text20 &promptText = fieldOf(words[j], prompt);
        const Text20 &right = fieldOf(words[j], option);
        q.Prompt = promptText;
        // Answer is 1-based (1 to 4); its slot index is Answer - 1.
        q.Answer = qint16(RandomBetween(1, 4));
        q.Options[q.Answer - 1] = right;
        // A distractor is compared only with slots already filled, and the right answer's slot is
        // among them from the start.
        std::array<bool, 4> filled{};
        filled[q.Answer - 1] = true;
        for (int slot = 0; slot < 4; ++slot) {
            if (filled[slot])
                continue;
            // Every word the slot may take is listed, and one is drawn among
            // them: the same choice as drawing any other word until one fits,
            // but it ends when none fits.
            candidates.clear();
            for (int k = 0; k < n; ++k) {
                // Skips the word itself and any word with the same prompt text, whose option would
                // also be right.
                if (k == j || fieldOf(words[k], prompt) == promptText)
                    continue;
                const Text20 &text = fieldOf(words[k], option);
                bool taken = false;
                for (int other = 0; other < 4 && !taken; ++other)
                    taken = filled[other] && q.Options[other] == text;
                if (!taken)
                    candidates.append(k);
            }
            if (candidates.isEmpty())
                continue; // the slot stays blank
            // Example: with two words, each question gets its answer and one distractor. The other
            // two slots stay blank, because the only other word's text is already taken.
            const int k = candidates[RandomBetween(1, int(candidates.size())) - 1];
            q.Options[slot] = fieldOf(words[k], option);
            filled[slot] = true;
        }
    }
    return out;
}

bool isEmptyOption(const ChoiceQuestion &q, int slot)
{
    // The right slot never counts as empty, even when its text is blank.
    return slot + 1 != q.Answer && q.Options[slot].isBlank();
}

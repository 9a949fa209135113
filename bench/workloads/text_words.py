def count_words(text):
    counts = {}
    word = ""
    for i in range(len(text)):
        c = text[i].lower()
        if c >= "a" and c <= "z":
            word = word + c
        elif word != "":
            counts[word] = counts.get(word, 0) + 1
            word = ""
    return counts


counts = count_words("The Quick brown Fox jumps over the lazy Dog. A small language turns Scripts into Programs, and every Program prints what it is told; the Runtime keeps its words, its numbers and its lists. Where a Word is met again, its count grows by one! Orvik reads the text letter by Letter, lowers each, and joins them into words, while Python and Lua do the same work beside it. Commas, stops and other marks end a word: so do blanks. Some words are Long, such as understanding or internationalisation, and some are short, like a or I. " * 1900)
print(len(counts), counts["the"], counts["word"])

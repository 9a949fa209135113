def count_words(total):
    counts = {}
    state = 1
    for _ in range(total):
        state = state * 48271 % 2147483647
        word = "w" + str(state % 100000)
        counts[word] = counts.get(word, 0) + 1
    return counts


counts = count_words(2000000)
print(len(counts), counts["w7"])

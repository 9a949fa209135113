def count_word(text, wanted):
    found = 0
    word = ""
    for i in range(len(text)):
        c = text[i]
        if c == " ":
            if word == wanted:
                found += 1
            word = ""
        else:
            word = word + c
    return found


print(count_word("the quick brown fox jumps over the lazy dog " * 350000, "the"))

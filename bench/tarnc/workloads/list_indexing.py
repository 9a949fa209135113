def shuffle(size, rounds):
    items = list(range(size))
    for round in range(rounds):
        i = 1
        while i < size:
            items[i] = items[i - 1] - items[i] + round
            if items[i] > size or items[i] < 0:
                items[i] = i
            i += 1
    return items[size - 2]


print(shuffle(1000, 30000))

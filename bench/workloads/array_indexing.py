def sort(items):
    for i in range(len(items)):
        item = items[i]
        j = i
        while j > 0:
            if items[j - 1] <= item:
                break
            items[j] = items[j - 1]
            j -= 1
        items[j] = item


numbers = []
for i in range(8000):
    numbers.append(i * 7919 % 10007)
sort(numbers)
print(numbers[0], numbers[4000], numbers[7999])

def checksum(count):
    sum = 0
    i = 0
    while i < count:
        sum = (sum * 3 + i) % 1000003
        i += 1
    return sum


print(checksum(30000000))

def area(strips):
    width = 1.0 / strips
    total = 0.0
    x = width / 2.0
    while x < 1.0:
        total += 4.0 / (1.0 + x * x)
        x += width
    return total * width


print(int(area(16000000) * 1000000000.0))

def pi(steps):
    sum = 0.0
    i = 0
    while i < steps:
        x = (i + 0.5) / steps
        sum += 4.0 / (1.0 + x * x)
        i += 1
    return sum / steps


print(int(pi(20000000) * 1000000000))

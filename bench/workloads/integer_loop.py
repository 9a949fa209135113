def total_steps(limit):
    steps = 0
    for start in range(limit):
        n = start
        while n > 1:
            if n % 2 == 0:
                n = n // 2
            else:
                n = 3 * n + 1
            steps += 1
    return steps


print(total_steps(150000))

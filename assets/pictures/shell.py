"""Shell: a little sea snail peeping out of its spiral shell, its eyes up on stalks."""

from drawing import circle, curve, ellipse


def draw(pic):
    # head and eyes on their stalks, behind the shell
    pic.line(curve([(170, 238), (158, 262), (148, 276)]), width=5)
    pic.line(curve([(206, 238), (220, 260), (228, 272)]), width=5)
    pic.region("haibeitou", ellipse(196, 222, 62, 42, -8))
    pic.line(curve([(214, 206), (228, 200), (242, 206)]), width=3.5)
    pic.ink(ellipse(232, 222, 10, 6), colour="#f0a8b0")
    for name, x, y in (("haibeizuoyan", 146, 294), ("haibeiyouyan", 230, 291)):
        pic.region(name, circle(x, y, 31))
        pic.ink(circle(x + 3, y - 2, 9))
        pic.white(circle(x + 5, y + 1, 3.5))

    # the spiral shell: each whorl drawn over the one outside it, down to the middle
    pic.region("haibei3", circle(190, 118, 100))
    pic.region("haibei1", circle(116, 92, 86))
    pic.region("haibei2", circle(130, 124, 64))
    pic.region("haibei4", circle(148, 96, 46))
    pic.region("haibeishen", circle(134, 104, 26))

"""Game data: the localised string tables and the pin-circle level list."""
import random

from manifest import STRING_KEYS

EN = {
    "appname": "Kelmor Mini Games",
    "onecarmode": "One Car",
    "twocarmode": "Two Cars",
    "threecarmode": "Three Cars",
    "mygamehome": "More Games",
    "unlocktitle2": "Rate us to unlock this!",
    "rateok": "Rate",
    "shareok": "Share",
    "ratecancel": "Later",
    "ratedesc": "Enjoying the games? Please rate us!",
    "ratedesc_howold": "Rate us to see your result!",
    "rateit": "Rate this app",
    "hintshare": "Share your score with friends!",
    "hintshare_howold": "Share with friends to keep going!",
    "jinebuzu": "Balance too low: %.1f",
    "nowayavailable": "No more moves!",
    "fail": "Failed",
    "totalcards": "Total",
    "backhome": "Home",
    "duihuan": "Redeem",
    "aanext": "Next",
    "aaretry": "Retry",
    "restart": "Retry",
    "unlockchild": "This result is locked",
    "unlockchild2": "Rate us to unlock it",
    "unlockchildgo": "Go!",
    "noface": "No face found. Try another photo.",
    "sharetext": "I reached %d in Kelmor Mini Games. Can you beat me?",
    "sharetexthowold": "Look what the photo test says about me!",
    "carshint1": "Tap the left or right side",
    "carshint2": "to switch lanes and catch the packets",
    "carshint3": "Avoid the bombs!",
    "timedesc": "Time",
    "mode5hint": "Reach 16 points as fast as you can!",
    "mode6hint": "Score as much as you can in 15 seconds!",
    "onepixelhinta": "Tap the dot 20 times, fast!",
    "onepixelhintb": "Tap the dot as often as you can!",
    "onepixelhintc": "Relax and tap the dot",
    "onepixelhint1": "Missing the dot ends the game",
    "dialhint": "Tap when the pointer is on its own colour",
    "circleponghint1": "Tap to change the paddle's direction",
    "circleponghint2": "Keep the ball inside the ring",
    "duethint1": "Hold right to turn clockwise",
    "duethint2": "Hold left to turn anticlockwise",
    "analyze": "Analyse",
    "shareage": "Share",
    "waitingtext": "Analysing...",
    "myphoto": "My photo",
    "youchildhint": "Tap a frame to add a photo",
    "pickphoto": "Album",
    "takephoto": "Camera",
    "rateus": "Rate",
    "analyzegirl": "Daughter",
    "analyzeboy": "Son",
    "NoGirlfriendResult": "Girlfriend chance: %.0f%%",
    "matchcolorhint": "Tap to shift the row and match the colours",
    "hexhint1": "Drag the pieces onto the board",
    "timbermanhint1": "Tap left or right to chop",
    "aahint1": "Tap to shoot a pin",
    "shenjingmao_desc": "Tap the circles to trap the cat",
    "shenjingmao_stepsyoumade": "Steps",
    "swingcoptershint1": "Tap to change direction",
    "inchyhint": "Tap when the head is over a log",
    "crazybouncehint": "Tap to turn the ball's colour to the bottom",
}

CH = {
    "appname": "凯尔莫小游戏",
    "onecarmode": "一辆车",
    "twocarmode": "两辆车",
    "threecarmode": "三辆车",
    "mygamehome": "更多游戏",
    "unlocktitle2": "给个好评就能解锁哦！",
    "rateok": "去评分",
    "shareok": "去分享",
    "ratecancel": "以后再说",
    "ratedesc": "喜欢这些游戏吗？给我们评个分吧！",
    "ratedesc_howold": "评分后即可查看结果！",
    "rateit": "给应用评分",
    "hintshare": "把成绩分享给朋友吧！",
    "hintshare_howold": "分享给朋友后继续使用！",
    "jinebuzu": "余额不足：%.1f 元",
    "nowayavailable": "没有可以放的位置了！",
    "fail": "失败",
    "totalcards": "累计",
    "backhome": "返回",
    "duihuan": "兑换",
    "aanext": "下一关",
    "aaretry": "重试",
    "restart": "再来一次",
    "unlockchild": "结果已锁定",
    "unlockchild2": "评分即可解锁",
    "unlockchildgo": "去评分",
    "noface": "没有找到人脸，换一张照片试试。",
    "sharetext": "我在凯尔莫小游戏里得了 %d 分，你能超过我吗？",
    "sharetexthowold": "快来看看照片测试是怎么说我的！",
    "carshint1": "点击屏幕左边或右边",
    "carshint2": "换道接住红包",
    "carshint3": "小心炸弹！",
    "timedesc": "时间",
    "mode5hint": "尽快拿到 16 分！",
    "mode6hint": "15 秒内尽量多得分！",
    "onepixelhinta": "快速点中圆点 20 次！",
    "onepixelhintb": "尽量多点中圆点！",
    "onepixelhintc": "放松，慢慢点圆点",
    "onepixelhint1": "点不中就结束",
    "dialhint": "指针转到同色区域时点击",
    "circleponghint1": "点击改变挡板方向",
    "circleponghint2": "别让球跑出圆圈",
    "duethint1": "按住右边顺时针转",
    "duethint2": "按住左边逆时针转",
    "analyze": "分析",
    "shareage": "分享",
    "waitingtext": "正在分析……",
    "myphoto": "我的照片",
    "youchildhint": "点击相框添加照片",
    "pickphoto": "相册",
    "takephoto": "拍照",
    "rateus": "评分",
    "analyzegirl": "女儿",
    "analyzeboy": "儿子",
    "NoGirlfriendResult": "脱单指数 %.1f%%，超过 %.1f%% 的人",
    "matchcolorhint": "点击移动色块，接住同色方块",
    "hexhint1": "把方块拖到棋盘上",
    "timbermanhint1": "点击左边或右边砍树",
    "aahint1": "点击发射小球",
    "shenjingmao_desc": "点击圆点围住小猫",
    "shenjingmao_stepsyoumade": "步数",
    "swingcoptershint1": "点击改变方向",
    "inchyhint": "虫头到达下一根木桩时点击",
    "crazybouncehint": "点击转动，让底边颜色和球一样",
}


def levels():
    """Fifty levels: more fixed pins and more pins to shoot, faster, then the
    slow and reverse twists, with a breather every tenth level."""
    rng = random.Random(18)
    out = []
    for i in range(50):
        stage = i // 10
        breather = (i % 10 == 9)
        fixed = 2 + stage + (i % 10) // 3 + rng.randint(0, 1)
        shoot = 6 + stage * 2 + (i % 10) // 2
        if breather:
            fixed = max(2, fixed - 2)
            shoot = max(6, shoot - 3)
        speed = 60 + stage * 8 + (i % 10) * 2
        slow = 1 if (stage >= 2 and i % 3 == 0) else 0
        rev = 1 if (stage >= 3 and i % 4 == 1) or (stage == 4 and i % 2 == 0) else 0
        out.append("%d,%d,%.1f,%d,%d" % (fixed, shoot, speed, slow, rev))
    return out


def generate(out):
    for table, name in ((EN, "localstr.plist"), (CH, "localstr_ch_s.plist")):
        missing = [k for k in STRING_KEYS if k not in table]
        assert not missing, (name, missing)
        out.plist(name, dict(table))
    out.plist("aalevels.plist", {"levels": levels()})

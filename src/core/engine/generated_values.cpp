/*
 * Produces the generated values of non-text elements: random strings, numbering, random numbers
 * and filled time templates. GenerateValue chooses the generator from whichever parameter variant
 * the element holds, and advances numbering or fills in missing time template lines in that
 * element. Random characters come from digits, ASCII letters and a Chinese pool built from the
 * selected character tables; ChinesePool builds all sixteen table combinations once. Time values
 * fill a template line twice, once from the digit markers and once from the Chinese markers, each
 * from its own draw.
 */
#include "core/engine/generated_values.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/engine/chinese_numbers.h"
#include "core/engine/composition.h"
#include "core/textio/chinese_script.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

// Each table is one UTF-8 string made of adjacent literals. BuildPool appends the chosen tables in
// a fixed order, so a character held by two chosen tables appears twice in the pool and is drawn
// twice as often.
constexpr std::string_view kMostCommonChars =
    "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子"
    "说产种面而方后多定行学法所"
    "民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它"
    "合还因由其些然前外天政四日"
    "那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意"
    "建月公无系军很情者最立代想"
    "已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将"
    "组见计别她手角期根论运农指"
    "几九区强放决西被干做必战先回则任取据处队南给色光门即保治北造百规热领七海口东导器压志世金增争济"
    "阶油思术极交受联什认六共权"
    "收证改清己美再采转更单风切打白教速花带安场身车例真务具万每目至达走积示议声报斗完类八离华名确才"
    "科张信马节话米整空元况今集"
    "温传土许步群广石记需段研界拉林律叫且究观越织装影算低持音众书布复容儿须际商非验连断深难近矿千周"
    "委素技备半办青省列习响约支"
    "般史感劳便团往酸历市克何除消构府称太准精值号率族维划选标写存候毛亲快效斯院查江型眼王按格养易置"
    "派层片始却专状育厂京识适属"
    "圆包火住调满县局照参红细引听该铁价严";

constexpr std::string_view kCommonChars =
    "一乙二十丁厂七卜人入八九几儿了力乃刀又三于干亏士工土才寸下大丈与万上小口巾山千乞川亿个勺久凡及"
    "夕丸么广亡门义之尸弓己已子"
    "卫也女飞刃习叉马乡丰王井开夫天无元专云扎艺木五支厅不太犬区历尤友匹车巨牙屯比互切瓦止少日中冈贝"
    "内水见午牛手毛气升长仁什片"
    "仆化仇币仍仅斤爪反介父从今凶分乏公仓月氏勿欠风丹匀乌凤勾文六方火为斗忆订计户认心尺引丑巴孔队办"
    "以允予劝双书幻玉刊示末未击"
    "打巧正扑扒功扔去甘世古节本术可丙左厉右石布龙平灭轧东卡北占业旧帅归且旦目叶甲申叮电号田由史只央"
    "兄叼叫另叨叹四生失禾丘付仗"
    "代仙们仪白仔他斥瓜乎丛令用甩印乐句匆册犯外处冬鸟务包饥主市立闪兰半汁汇头汉宁穴它讨写让礼训必议"
    "讯记永司尼民出辽奶奴加召皮"
    "边发孕圣对台矛纠母幼丝式刑动扛寺吉扣考托老执巩圾扩扫地扬场耳共芒亚芝朽朴机权过臣再协西压厌在有"
    "百存而页匠夸夺灰达列死成夹"
    "轨邪划迈毕至此贞师尘尖劣光当早吐吓虫曲团同吊吃因吸吗屿帆岁回岂刚则肉网年朱先丢舌竹迁乔伟传乒乓"
    "休伍伏优伐延件任伤价份华仰"
    "仿伙伪自血向似后行舟全会杀合兆企众爷伞创肌朵杂危旬旨负各名多争色壮冲冰庄庆亦刘齐交次衣产决充妄"
    "闭问闯羊并关米灯州汗污江池"
    "汤忙兴宇守宅字安讲军许论农讽设访寻那迅尽导异孙阵阳收阶阴防奸如妇好她妈戏羽观欢买红纤级约纪驰巡"
    "寿弄麦形进戒吞远违运扶抚坛"
    "技坏扰拒找批扯址走抄坝贡攻赤折抓扮抢孝均抛投坟抗坑坊抖护壳志扭块声把报却劫芽花芹芬苍芳严芦劳克"
    "苏杆杠杜材村杏极李杨求更束"
    "豆两丽医辰励否还歼来连步坚旱盯呈时吴助县里呆园旷围呀吨足邮男困吵串员听吩吹呜吧吼别岗帐财针钉告"
    "我乱利秃秀私每兵估体何但伸"
    "作伯伶佣低你住位伴身皂佛近彻役返余希坐谷妥含邻岔肝肚肠龟免狂犹角删条卵岛迎饭饮系言冻状亩况床库"
    "疗应冷这序辛弃冶忘闲间闷判"
    "灶灿弟汪沙汽沃泛沟没沈沉怀忧快完宋宏牢究穷灾良证启评补初社识诉诊词译君灵即层尿尾迟局改张忌际陆"
    "阿陈阻附妙妖妨努忍劲鸡驱纯"
    "纱纳纲驳纵纷纸纹纺驴纽奉玩环武青责现表规抹拢拔拣担坦押抽拐拖拍者顶拆拥抵拘势抱垃拉拦拌幸招坡披"
    "拨择抬其取苦若茂苹苗英范直"
    "茄茎茅林枝杯柜析板松枪构杰述枕丧或画卧事刺枣雨卖矿码厕奔奇奋态欧垄妻轰顷转斩轮软到非叔肯齿些虎"
    "虏肾贤尚旺具果味昆国昌畅明"
    "易昂典固忠咐呼鸣咏呢岸岩帖罗帜岭凯败贩购图钓制知垂牧物乖刮秆和季委佳侍供使例版侄侦侧凭侨佩货依"
    "的迫质欣征往爬彼径所舍金命"
    "斧爸采受乳贪念贫肤肺肢肿胀朋股肥服胁周昏鱼兔狐忽狗备饰饱饲变京享店夜庙府底剂郊废净盲放刻育闸闹"
    "郑券卷单炒炊炕炎炉沫浅法泄"
    "河沾泪油泊沿泡注泻泳泥沸波泼泽治怖性怕怜怪学宝宗定宜审宙官空帘实试郎诗肩房诚衬衫视话诞询该详建"
    "肃录隶居届刷屈弦承孟孤陕降"
    "限妹姑姐姓始驾参艰线练组细驶织终驻驼绍经贯奏春帮珍玻毒型挂封持项垮挎城挠政赴赵挡挺括拴拾挑指垫"
    "挣挤拼挖按挥挪某甚革荐巷带"
    "草茧茶荒茫荡荣故胡南药标枯柄栋相查柏柳柱柿栏树要咸威歪研砖厘厚砌砍面耐耍牵残殃轻鸦皆背战点临览"
    "竖省削尝是盼眨哄显哑冒映星"
    "昨畏趴胃贵界虹虾蚁思蚂虽品咽骂哗咱响哈咬咳哪炭峡罚贱贴骨钞钟钢钥钩卸缸拜看矩怎牲选适秒香种秋科"
    "重复竿段便俩贷顺修保促侮俭"
    "俗俘信皇泉鬼侵追俊盾待律很须叙剑逃食盆胆胜胞胖脉勉狭狮独狡狱狠贸怨急饶蚀饺饼弯将奖哀亭亮度迹庭"
    "疮疯疫疤姿亲音帝施闻阀阁差"
    "养美姜叛送类迷前首逆总炼炸炮烂剃洁洪洒浇浊洞测洗活派洽染济洋洲浑浓津恒恢恰恼恨举觉宣室宫宪突穿"
    "窃客冠语扁袄祖神祝误诱说诵"
    "垦退既屋昼费陡眉孩除险院娃姥姨姻娇怒架贺盈勇怠柔垒绑绒结绕骄绘给络骆绝绞统耕耗艳泰珠班素蚕顽盏"
    "匪捞栽捕振载赶起盐捎捏埋捉"
    "捆捐损都哲逝捡换挽热恐壶挨耻耽恭莲莫荷获晋恶真框桂档桐株桥桃格校核样根索哥速逗栗配翅辱唇夏础破"
    "原套逐烈殊顾轿较顿毙致柴桌"
    "虑监紧党晒眠晓鸭晃晌晕蚊哨哭恩唤啊唉罢峰圆贼贿钱钳钻铁铃铅缺氧特牺造乘敌秤租积秧秩称秘透笔笑笋"
    "债借值倚倾倒倘俱倡候俯倍倦"
    "健臭射躬息徒徐舰舱般航途拿爹爱颂翁脆脂胸胳脏胶脑狸狼逢留皱饿恋桨浆衰高席准座脊症病疾疼疲效离唐"
    "资凉站剖竞部旁旅畜阅羞瓶拳"
    "粉料益兼烤烘烦烧烛烟递涛浙涝酒涉消浩海涂浴浮流润浪浸涨烫涌悟悄悔悦害宽家宵宴宾窄容宰案请朗诸读"
    "扇袜袖袍被祥课谁调冤谅谈谊"
    "剥恳展剧屑弱陵陶陷陪娱娘通能难预桑绢绣验继球理捧堵描域掩捷排掉堆推掀授教掏掠培接控探据掘职基著"
    "勒黄萌萝菌菜萄菊萍菠营械梦"
    "梢梅检梳梯桶救副票戚爽聋袭盛雪辅辆虚雀堂常匙晨睁眯眼悬野啦晚啄距跃略蛇累唱患唯崖崭崇圈铜铲银甜"
    "梨犁移笨笼笛符第敏做袋悠偿"
    "偶偷您售停偏假得衔盘船斜盒鸽悉欲彩领脚脖脸脱象够猜猪猎猫猛馅馆凑减毫麻痒痕廊康庸鹿盗章竟商族旋"
    "望率着盖粘粗粒断剪兽清添淋"
    "淹渠渐混渔淘液淡深婆梁渗情惜惭悼惧惕惊惨惯寇寄宿窑密谋谎祸谜逮敢屠弹随蛋隆隐婚婶颈绩绪续骑绳维"
    "绵绸绿琴斑替款堪搭塔越趁趋"
    "超提堤博揭喜插揪搜煮援裁搁搂搅握揉斯期欺联散惹葬葛董葡敬葱落朝辜葵棒棋植森椅椒棵棍棉棚棕惠惑逼"
    "厨厦硬确雁殖裂雄暂雅辈悲紫"
    "辉敞赏掌晴暑最量喷晶喇遇喊景践跌跑遗蛙蛛蜓喝喂喘喉幅帽赌赔黑铸铺链销锁锄锅锈锋锐短智毯鹅剩稍程"
    "稀税筐等筑策筛筒答筋筝傲傅"
    "牌堡集焦傍储奥街惩御循艇舒番释禽腊脾腔鲁猾猴然馋装蛮就痛童阔善羡普粪尊道曾焰港湖渣湿温渴滑湾渡"
    "游滋溉愤慌惰愧愉慨割寒富窜"
    "窝窗遍裕裤裙谢谣谦属屡强粥疏隔隙絮嫂登缎缓编骗缘瑞魂肆摄摸填搏塌鼓摆携搬摇搞塘摊蒜勤鹊蓝墓幕蓬"
    "蓄蒙蒸献禁楚想槐榆楼概赖酬"
    "感碍碑碎碰碗碌雷零雾雹输督龄鉴睛睡睬鄙愚暖盟歇暗照跨跳跪路跟遣蛾蜂嗓置罪罩错锡锣锤锦键锯矮辞稠"
    "愁筹签简毁舅鼠催傻像躲微愈"
    "遥腰腥腹腾腿触解酱痰廉新韵意粮数煎塑慈煤煌满漠源滤滥滔溪溜滚滨粱滩慎誉塞谨福群殿辟障嫌嫁叠缝缠"
    "静碧璃墙撇嘉摧截誓境摘摔聚"
    "蔽慕暮蔑模榴榜榨歌遭酷酿酸磁愿需弊裳颗嗽蜻蜡蝇蜘赚锹锻舞稳算箩管僚鼻魄貌膜膊膀鲜疑馒裹敲豪膏遮"
    "腐瘦辣竭端旗精歉熄熔漆漂漫"
    "滴演漏慢寨赛察蜜谱嫩翠熊凳骡缩慧撕撒趣趟撑播撞撤增聪鞋蕉蔬横槽樱橡飘醋醉震霉瞒题暴瞎影踢踏踩踪"
    "蝶蝴嘱墨镇靠稻黎稿稼箱箭篇"
    "僵躺僻德艘膝膛熟摩颜毅糊遵潜潮懂额慰劈操燕薯薪薄颠橘整融醒餐嘴蹄器赠默镜赞篮邀衡膨雕磨凝辨辩糖"
    "糕燃澡激懒壁避缴戴擦鞠藏霜"
    "霞瞧蹈螺穗繁辫赢糟糠燥臂翼骤鞭覆蹦镰翻鹰警攀蹲颤瓣爆疆壤耀躁嚼嚷籍魔灌蠢霸露囊罐";

constexpr std::string_view kLessCommonChars =
    "匕刁丐歹戈夭仑讥冗邓艾夯凸卢叭叽皿凹囚矢乍尔冯玄邦迂邢芋芍吏夷吁吕吆屹廷迄臼仲伦伊肋旭匈凫妆亥"
    "汛讳讶讹讼诀弛阱驮驯纫玖玛"
    "韧抠扼汞扳抡坎坞抑拟抒芙芜苇芥芯芭杖杉巫杈甫匣轩卤肖吱吠呕呐吟呛吻吭邑囤吮岖牡佑佃伺囱肛肘甸狈"
    "鸠彤灸刨庇吝庐闰兑灼沐沛汰"
    "沥沦汹沧沪忱诅诈罕屁坠妓姊妒纬玫卦坷坯拓坪坤拄拧拂拙拇拗茉昔苛苫苟苞茁苔枉枢枚枫杭郁矾奈奄殴歧"
    "卓昙哎咕呵咙呻咒咆咖帕账贬"
    "贮氛秉岳侠侥侣侈卑刽刹肴觅忿瓮肮肪狞庞疟疙疚卒氓炬沽沮泣泞泌沼怔怯宠宛衩祈诡帚屉弧弥陋陌函姆虱"
    "叁绅驹绊绎契贰玷玲珊拭拷拱"
    "挟垢垛拯荆茸茬荚茵茴荞荠荤荧荔栈柑栅柠枷勃柬砂泵砚鸥轴韭虐昧盹咧昵昭盅勋哆咪哟幽钙钝钠钦钧钮毡"
    "氢秕俏俄俐侯徊衍胚胧胎狰饵"
    "峦奕咨飒闺闽籽娄烁炫洼柒涎洛恃恍恬恤宦诫诬祠诲屏屎逊陨姚娜蚤骇耘耙秦匿埂捂捍袁捌挫挚捣捅埃耿聂"
    "荸莽莱莉莹莺梆栖桦栓桅桩贾"
    "酌砸砰砾殉逞哮唠哺剔蚌蚜畔蚣蚪蚓哩圃鸯唁哼唆峭唧峻赂赃钾铆氨秫笆俺赁倔殷耸舀豺豹颁胯胰脐脓逛卿"
    "鸵鸳馁凌凄衷郭斋疹紊瓷羔烙"
    "浦涡涣涤涧涕涩悍悯窍诺诽袒谆祟恕娩骏琐麸琉琅措捺捶赦埠捻掐掂掖掷掸掺勘聊娶菱菲萎菩萤乾萧萨菇彬"
    "梗梧梭曹酝酗厢硅硕奢盔匾颅"
    "彪眶晤曼晦冕啡畦趾啃蛆蚯蛉蛀唬啰唾啤啥啸崎逻崔崩婴赊铐铛铝铡铣铭矫秸秽笙笤偎傀躯兜衅徘徙舶舷舵"
    "敛翎脯逸凰猖祭烹庶庵痊阎阐"
    "眷焊焕鸿涯淑淌淮淆渊淫淳淤淀涮涵惦悴惋寂窒谍谐裆袱祷谒谓谚尉堕隅婉颇绰绷综绽缀巢琳琢琼揍堰揩揽"
    "揖彭揣搀搓壹搔葫募蒋蒂韩棱"
    "椰焚椎棺榔椭粟棘酣酥硝硫颊雳翘凿棠晰鼎喳遏晾畴跋跛蛔蜒蛤鹃喻啼喧嵌赋赎赐锉锌甥掰氮氯黍筏牍粤逾"
    "腌腋腕猩猬惫敦痘痢痪竣翔奠"
    "遂焙滞湘渤渺溃溅湃愕惶寓窖窘雇谤犀隘媒媚婿缅缆缔缕骚瑟鹉瑰搪聘斟靴靶蓖蒿蒲蓉楔椿楷榄楞楣酪碘硼"
    "碉辐辑频睹睦瞄嗜嗦暇畸跷跺"
    "蜈蜗蜕蛹嗅嗡嗤署蜀幌锚锥锨锭锰稚颓筷魁衙腻腮腺鹏肄猿颖煞雏馍馏禀痹廓痴靖誊漓溢溯溶滓溺寞窥窟寝"
    "褂裸谬媳嫉缚缤剿赘熬赫蔫摹"
    "蔓蔗蔼熙蔚兢榛榕酵碟碴碱碳辕辖雌墅嘁踊蝉嘀幔镀舔熏箍箕箫舆僧孵瘩瘟彰粹漱漩漾慷寡寥谭褐褪隧嫡缨"
    "撵撩撮撬擒墩撰鞍蕊蕴樊樟橄"
    "敷豌醇磕磅碾憋嘶嘲嘹蝠蝎蝌蝗蝙嘿幢镊镐稽篓膘鲤鲫褒瘪瘤瘫凛澎潭潦澳潘澈澜澄憔懊憎翩褥谴鹤憨履嬉"
    "豫缭撼擂擅蕾薛薇擎翰噩橱橙"
    "瓢蟥霍霎辙冀踱蹂蟆螃螟噪鹦黔穆篡篷篙篱儒膳鲸瘾瘸糙燎濒憾懈窿缰壕藐檬檐檩檀礁磷瞭瞬瞳瞪曙蹋蟋蟀"
    "嚎赡镣魏簇儡徽爵朦臊鳄糜癌"
    "懦豁臀藕藤瞻嚣鳍癞瀑襟璧戳攒孽蘑藻鳖蹭蹬簸簿蟹靡癣羹鬓攘蠕巍鳞糯譬霹躏髓蘸镶瓤矗";

constexpr std::string_view kSurnameChars =
    "赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜戚谢邹喻柏水窦章云苏潘葛奚范彭"
    "郎鲁韦昌马苗凤花方俞任袁柳"
    "酆鲍史唐费廉岑薛雷贺倪汤滕殷罗毕郝邬安常乐于时傅皮卞齐康伍余元卜顾孟平黄和穆萧尹姚邵湛汪祁毛禹"
    "狄米贝明臧计伏成戴谈宋茅庞"
    "熊纪舒屈项祝董梁杜阮蓝闵席季麻强贾路娄危江童颜郭梅盛林刁钟徐邱骆高夏蔡田樊胡凌霍虞万支柯昝管卢"
    "莫经房裘缪干解应宗丁宣贲邓"
    "郁单杭洪包诸左石崔吉钮龚程嵇邢滑裴陆荣翁荀羊於惠甄曲家封芮羿储靳汲邴糜松井段富巫乌焦巴弓牧隗山"
    "谷车侯宓蓬全郗班仰秋仲伊宫"
    "宁仇栾暴甘钭厉戎祖武符刘景詹束龙叶幸司韶郜黎蓟薄印宿白怀蒲台丛鄂索咸籍赖卓蔺屠蒙池乔阴郁胥能苍"
    "双闻莘党翟谭贡劳逄姬申扶堵"
    "冉宰郦雍却璩桑桂濮牛寿通边扈燕冀郏浦尚农温别庄晏柴瞿阎充慕连茹习宦艾鱼容向古易慎戈廖庚终暨居衡"
    "步都耿满弘匡国文寇广禄阙东"
    "殴殳沃利蔚越夔隆师巩厍聂晁勾敖融冷訾辛阚那简饶空曾毋沙乜养鞠须丰巢关蒯相查后荆红";

// The loop relies on DecodeChar to move i past each decoded character. The reserve assumes about
// three bytes per character.
std::u32string ToCodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size() / 3);
    for (std::size_t i = 0; i < text.size();) out.push_back(DecodeChar(text, i));
    return out;
}

// A mask of 0 selects the two tables tested first, so an empty selection still gives a pool.
std::u32string BuildPool(int tableMask) {
    std::string text;
    if ((tableMask & kMostCommonTableBit) != 0 || tableMask == 0) text += kMostCommonChars;
    if ((tableMask & kCommonTableBit) != 0 || tableMask == 0) text += kCommonChars;
    if ((tableMask & kLessCommonTableBit) != 0) text += kLessCommonChars;
    if ((tableMask & kSurnameTableBit) != 0) text += kSurnameChars;
    return ToCodePoints(text);
}

// Two digits with a leading zero below 10.
std::string TwoDigits(std::int64_t value) {
    std::string s = std::to_string(value);
    return value >= 0 && value < 10 ? "0" + s : s;
}

void ReplaceAll(std::string& text, std::string_view marker, const std::string& value) {
    std::size_t at = text.find(marker);
    while (at != std::string::npos) {
        text.replace(at, marker.size(), value);
        // The search resumes after the inserted value, so a value that contains the marker is not
        // replaced again and cannot loop forever.
        at = text.find(marker, at + value.size());
    }
}

// Year, month, day, hour, minute, second drawn in this order.
TimeValues DrawTime(RandomGenerator& rng, const TimeParams& r) {
    return {RandomInt(rng, r.yearMin, r.yearMax),     RandomInt(rng, r.monthMin, r.monthMax),
            RandomInt(rng, r.dayMin, r.dayMax),       RandomInt(rng, r.hourMin, r.hourMax),
            RandomInt(rng, r.minuteMin, r.minuteMax), RandomInt(rng, r.secondMin, r.secondMax)};
}

constexpr std::array<std::string_view, 6> kDigitMarkers = {"<年>", "<月>", "<日>",
                                                           "<时>", "<分>", "<秒>"};
constexpr std::array<std::string_view, 6> kChineseMarkers = {"<中年>", "<中月>", "<中日>",
                                                             "<中时>", "<中分>", "<中秒>"};

// The line is drawn with the element's bag, which time elements use for their lines.
std::string TimeValue(LoadedElement& element, TimeParams& params, RandomGenerator& rng) {
    // An element with no lines gets the default line stored in its params, so later draws reuse
    // it.
    if (params.templateLines.empty()) params.templateLines.emplace_back(kDefaultTimeTemplate);
    const auto count = static_cast<std::int64_t>(params.templateLines.size());
    // The bag draws a line number from 1 to count, hence the k - 1 index.
    const std::int64_t k = element.bag.Draw(rng, 1, count);
    const std::string& line = params.templateLines[static_cast<std::size_t>(k - 1)];
    if (params.source != static_cast<int>(TimeSource::SystemTime)) {
        return FillTimeTemplate(rng, line, params);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // For the system time every range is narrowed to the current local clock reading, so the same
    // filling code yields the present time.
    localtime_r(&now, &local);
    return FillTimeTemplate(rng, line, RangesAtTime(params, local));
}

}  // namespace

std::string_view MostCommonChars() { return kMostCommonChars; }
std::string_view CommonChars() { return kCommonChars; }
std::string_view LessCommonChars() { return kLessCommonChars; }
std::string_view SurnameChars() { return kSurnameChars; }

// All sixteen pools are built on the first call and kept. Only the low four bits of tableMask pick
// one.
const std::u32string& ChinesePool(int tableMask) {
    static const std::array<std::u32string, 16> pools = [] {
        std::array<std::u32string, 16> all;
        for (int mask = 0; mask < 16; ++mask) all[static_cast<std::size_t>(mask)] = BuildPool(mask);
        return all;
    }();
    return pools[static_cast<std::size_t>(tableMask & 15)];
}

std::string RandomChars(RandomGenerator& rng, int count, const RandomParams& params,
                        const std::function<bool()>& stopped) {
    // Example: with digits and upper letters on, kindCount is 2 and each character first draws
    // kind 1 or 2, then a digit or a letter from 65..90. With no kind enabled the result is empty.
    count = std::min(count, kMaxRandomChars);
    std::array<int, 4> kinds{};
    int kindCount = 0;
    if (params.digits) kinds[kindCount++] = 1;
    if (params.lowerLetters) kinds[kindCount++] = 2;
    if (params.upperLetters) kinds[kindCount++] = 3;
    if (params.chinese) kinds[kindCount++] = 4;
    if (kindCount == 0) return {};
    const std::u32string& pool = ChinesePool(params.tableMask);
    std::string out;
    // Long values look for a stop request every so many characters.
    constexpr int kStopCheckEvery = 1 << 16;
    for (int i = 0; i < count; ++i) {
        // The stop callback is asked once every 65536 characters, at i = 65535, 131071 and so on,
        // so short values never call it.
        if (i % kStopCheckEvery == kStopCheckEvery - 1 && stopped && stopped()) break;
        switch (kinds[static_cast<std::size_t>(RandomInt(rng, 1, kindCount) - 1)]) {
            case 1:
                out += static_cast<char>('0' + RandomInt(rng, 0, 9));
                break;
            case 2:
                out += static_cast<char>(RandomInt(rng, 97, 122));
                break;
            case 3:
                out += static_cast<char>(RandomInt(rng, 65, 90));
                break;
            default: {
                const auto last = static_cast<std::int64_t>(pool.size()) - 1;
                AppendUtf8(out, pool[static_cast<std::size_t>(RandomInt(rng, 0, last))]);
            }
        }
    }
    // Conversions run after the whole value is built, so a value cut short by a stop request is
    // still converted.
    if (params.toFullWidth) out = ToFullWidth(out);
    if (params.toTraditional) out = ToTraditional(out);
    return out;
}

// A non-digit form returns letters. Digits with upperCase return Chinese numerals, so zero padding
// and fixed width apply only to plain digits.
std::string NumberingText(const NumberingParams& params) {
    const std::int64_t n = params.current;
    if (params.form != static_cast<int>(NumberingForm::Digits)) {
        return LettersOf(n, !params.upperCase);
    }
    if (params.upperCase) {
        return params.amountForm ? ChineseAmount(n, params.formalNumerals)
                                 : ChineseNumerals(n, params.formalNumerals);
    }
    // The magnitude is negated in unsigned arithmetic, so the most negative int64 value does not
    // overflow.
    const std::uint64_t magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    // Zeros are bounded like an article so a huge count cannot exhaust memory.
    const std::size_t zeros =
        params.zeroCount > 0
            ? std::min(static_cast<std::size_t>(params.zeroCount), kMaxArticleBytes)
            : 0;
    std::string p = std::string(zeros, '0') + std::to_string(magnitude);
    if (n < 0) p.insert(0, "-");
    // A fixed width below one digit would give empty values, so the width is at least one.
    const std::size_t width = zeros + 1;
    // Fixed width keeps the last zeroCount + 1 characters. Example: zeroCount 2 and current 1234
    // give "001234", trimmed to "234"; current 7 gives "007".
    if (params.fixedWidth && p.size() > width) p.erase(0, p.size() - width);
    return p;
}

// The value is drawn from minimum to maximum, then shown either as decimal digits or as Chinese
// numerals or an amount.
std::string NumberValue(RandomGenerator& rng, const NumberParams& params) {
    const std::int64_t v = RandomInt(rng, params.minimum, params.maximum);
    if (!params.toChinese) return std::to_string(v);
    return params.amountForm ? ChineseAmount(v, params.formalNumerals)
                             : ChineseNumerals(v, params.formalNumerals);
}

std::string ToFullWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (const char32_t c : ToCodePoints(text)) {
        // The space maps to U+3000, and visible ASCII 0x21..0x7E shifts by 0xFEE0 into the
        // full-width forms. Example: 'A' (0x41) becomes U+FF21. Other characters pass through
        // unchanged.
        if (c == U' ') {
            AppendUtf8(out, U'\u3000');
        } else if (c >= 0x21 && c <= 0x7E) {
            AppendUtf8(out, c + 0xFEE0);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string FillTimeTemplate(RandomGenerator& rng, std::string_view line, const TimeParams& ranges,
                             const TimeDraw& draw) {
    std::string out(line);
    // A TimeDraw, when given, replaces DrawTime for both draws.
    const auto digits = draw ? draw(rng, ranges) : DrawTime(rng, ranges);
    for (std::size_t i = 0; i < kDigitMarkers.size(); ++i) {
        ReplaceAll(out, kDigitMarkers[i], TwoDigits(digits[i]));
    }
    // A second, independent draw fills the Chinese markers, so digit and Chinese fields in one
    // line can differ unless each range is a single value. The year uses ChineseDigits; the other
    // fields use ChineseNumerals.
    const auto chinese = draw ? draw(rng, ranges) : DrawTime(rng, ranges);
    ReplaceAll(out, kChineseMarkers[0], ChineseDigits(chinese[0]));
    for (std::size_t i = 1; i < kChineseMarkers.size(); ++i) {
        ReplaceAll(out, kChineseMarkers[i], ChineseNumerals(chinese[i], false));
    }
    return out;
}

TimeParams RangesAtTime(const TimeParams& ranges, const std::tm& now) {
    TimeParams r = ranges;
    // std::tm counts years from 1900 and months from 0, hence the offsets.
    r.yearMin = r.yearMax = now.tm_year + 1900;
    r.monthMin = r.monthMax = now.tm_mon + 1;
    r.dayMin = r.dayMax = now.tm_mday;
    r.hourMin = r.hourMax = now.tm_hour;
    r.minuteMin = r.minuteMax = now.tm_min;
    r.secondMin = r.secondMax = now.tm_sec;
    return r;
}

// The parameter set decides, so a type code and a set that disagree give empty text.
std::string GenerateValue(LoadedElement& element, RandomGenerator& rng, LongValue* longValue) {
    // The variants are tested in this order, and a parameter set matching none gives empty text.
    if (auto* random = std::get_if<RandomParams>(&element.params)) {
        const std::int64_t count = RandomInt(rng, random->lengthMin, random->lengthMax);
        const int length = static_cast<int>(std::min<std::int64_t>(count, kMaxRandomChars));
        if (!longValue) return RandomChars(rng, length, *random);
        // cut reports whether the drawn length exceeded kMaxRandomChars before it was clamped.
        longValue->cut = count > kMaxRandomChars;
        return RandomChars(rng, length, *random, longValue->stopped);
    }
    if (auto* numbering = std::get_if<NumberingParams>(&element.params)) {
        std::string value = NumberingText(*numbering);
        // The value shown is the current number before the step is added, so the first value
        // equals the starting value.
        numbering->current += numbering->step;
        return value;
    }
    if (auto* number = std::get_if<NumberParams>(&element.params)) return NumberValue(rng, *number);
    if (auto* time = std::get_if<TimeParams>(&element.params))
        return TimeValue(element, *time, rng);
    return {};
}

}  // namespace proseloom

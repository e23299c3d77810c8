// e^x correctly rounded to the extended format: a fast fixed-point evaluation with a
// proven error bound, a rounding test, and an exact path for what the test leaves open.
//
// The argument, x = +-m * 2^(q - 63) with the 64-bit mantissa m, is taken apart
// through its fields; all arithmetic below is on integers (64-bit words, 128-bit
// products) and a few IEEE doubles, and the result is put together from fields.
//
// Arguments the main paths do not take (|x| < 2^-65, |x| >= 2^14, NaN, infinities and
// the encodings the x87 calls invalid) are settled in Edge.
//
// Rounding test (both paths). A path gives an approximation A of V = e^x as an
// integer with its top bit at a known place, and a bound err with |A - V'| < err,
// where V' is V on A's scale. Rounding to nearest at a bit position s is the
// monotone function round(v) = floor((v + 2^(s-1)) / 2^s) wherever v is not a tie;
// V is never a tie (e^x is irrational for every rational x != 0), so when
// round(A - err) = round(A + err) every value between, V' among them, rounds to it.
// The position s follows from A's binade: the lowest of the 64 significand bits, or
// higher for a subnormal result. Should V lie in the binade next to A's, it lies
// within err of the power of two between them, which is representable and nearest
// in both grids since err is far below a quarter of the finer ulp; and V is never so
// close to the edge of the subnormal range that A and V fall on its two sides (the
// tests check the arguments beside -16382 ln 2): so A's binade gives the right s.
#include "model/exponential.h"

#include <bit>
#include <cfenv>
#include <cstdint>
#include <vector>

namespace network {
namespace {

using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

constexpr int kBias = 16383;
constexpr int kMaxExponent = 0x7fff;  // the field of infinities and NaNs
constexpr u64 kTopBit = u64{1} << 63;
constexpr u128 kOne127 = u128{1} << 127;

// The main paths take 2^-65 <= |x| < 2^14: the fields from kCoreLow to kCoreHigh - 1.
constexpr int kCoreLow = kBias - 65;
constexpr int kCoreHigh = kBias + 14;

// 2^(j/256) * 2^127 for j = 0..255, rounded to the nearest integer: {high, low} word.
// Made with MPFR; the tests compare every entry with MPFR again.
constexpr u64 kTwoToJ[256][2] = {
    {0x8000000000000000, 0x0000000000000000}, {0x8058d7d2d5e5f6b0, 0x94d589f608ee4aa2},
    {0x80b1ed4fd999ab6c, 0x25335719b6e6fd20}, {0x810b40a1d81406d4, 0x0cef03ab14a66550},
    {0x8164d1f3bc030773, 0x7be56527bd14def5}, {0x81bea1708dde6055, 0xa047bab784691314},
    {0x8218af4373fc25eb, 0x9c7cd106d23f3768}, {0x8272fb97b2a5894c, 0x3793aa0d08c818fb},
    {0x82cd8698ac2ba1d7, 0x3e2a475b46520bff}, {0x83285071e0fc4546, 0x90950cc78d29f057},
    {0x8383594eefb6ee36, 0xe201d4ec3d93f684}, {0x83dea15b9541b132, 0x334544586ffe6d47},
    {0x843a28c3acde4046, 0x1af92eca13fd1582}, {0x8495efb3303efd2f, 0xf38ffeb805e1418a},
    {0x84f1f656379c1a29, 0x0f03062c26b5ba5d}, {0x854e3cd8f9c8c95d, 0x16c873d1d378c1ca},
    {0x85aac367cc487b14, 0xc5c95b8c2154c1b2}, {0x86078a2f23642a9f, 0x3120da439de139d7},
    {0x8664915b923fba03, 0xdb82dc49ee2f4556}, {0x86c1d919caef5c87, 0xd6437819d2bd2d28},
    {0x871f61969e8d1010, 0x3a1727c57b52a956}, {0x877d2afefd4e256c, 0x48c8757fbc915a95},
    {0x87db357ff698d791, 0x9048eec50a1328a7}, {0x88398146b919f1d4, 0x6eb1692fdd53eae0},
    {0x88980e8092da8527, 0x5df8d76c98c67563}, {0x88f6dd5af155ac6b, 0x75611f8091c09a2a},
    {0x8955ee03618e5fdc, 0x95d69926b4717b94}, {0x89b540a7902557a3, 0xbdc116dc8c41c9a5},
    {0x8a14d575496efd9a, 0x080ca1d92c3680c2}, {0x8a74ac9a79896e46, 0xe17c640bb54a0880},
    {0x8ad4c6452c728924, 0x06ab9eeab09dfc95}, {0x8b3522a38e1e1031, 0xe47705d43464e763},
    {0x8b95c1e3ea8bd6e6, 0xfbe4628758a53c90}, {0x8bf6a434adde0084, 0xf1ff1562d3210f95},
    {0x8c57c9c4646f4ddd, 0xfb85cd1e1282e4be}, {0x8cb932c1bae97a95, 0x5bb0be2fc1058a5a},
    {0x8d1adf5b7e5ba9e5, 0xb4c7b4968e41ad36}, {0x8d7ccfc09c50e2f7, 0xf0b496d24ffd47a7},
    {0x8ddf042022e69cd5, 0x8f395a213f1afcd6}, {0x8e417ca940e35a01, 0x2ef0021f191cf149},
    {0x8ea4398b45cd53c0, 0x2dc0144c8783d4c6}, {0x8f073af5a2013520, 0x44feee692437dd30},
    {0x8f6a8117e6c8e5c4, 0x0cffb0890e8f2827}, {0x8fce0c21c6726481, 0x5b6bed0a147a1e4a},
    {0x9031dc431466b1dc, 0x775814a8494e87e2}, {0x9095f1abc540ca6b, 0x25a59f95591d3369},
    {0x90fa4c8beee4b12a, 0x97e9494a5eda5b0f}, {0x915eed13c89689d3, 0x4fb5577d69ec8f1c},
    {0x91c3d373ab11c336, 0x0fd6d8e0ae5ac9d8}, {0x9228ffdc10a051ac, 0xfcc911ca996308c7},
    {0x928e727d9531f9ac, 0x155bef4f4a408d4e}, {0x92f42b88f673aa7c, 0x34495863658add37},
    {0x935a2b2f13e6e92b, 0xd339940e9d924ee7}, {0x93c071a0eef94bc0, 0xcf80bf3ced7215a4},
    {0x9426ff0fab1c04b6, 0x78ae781e504b3fed}, {0x948dd3ac8ddb7ed3, 0x38dd7bfe34302f47},
    {0x94f4efa8fef70961, 0x2e8afad12551de54}, {0x955c5336887894d5, 0x179cdd2deb188865},
    {0x95c3fe86d6cc7fee, 0xf52329c7e55c4221}, {0x962bf1cbb8d9755f, 0xd74b2295db70edd2},
    {0x96942d3720185a00, 0x48ea9b683a9c22c5}, {0x96fcb0fb20ac4ba2, 0xd9ff779c3306ab72},
    {0x97657d49f17ab08e, 0x507a2ea91c19d7b1}, {0x97ce9255ec4357ab, 0x0eaab35095b52861},
    {0x9837f0518db8a96f, 0x46ad23182e42f6f6}, {0x98a1976f7597e995, 0x9a3f3f3fcd09b8c5},
    {0x990b87e266c189a9, 0xce78e18047c36ef2}, {0x9975c1dd47518c77, 0x42f869619cf2439c},
    {0x99e0459320b7fa64, 0xe43086cb34b5fcaf}, {0x9a4b13371fd166ca, 0x58a6cf77e5beb8a5},
    {0x9ab62afc94ff864a, 0x311a3b1b9d79c6b7}, {0x9b218d16f441d63c, 0xebb5f9347a27e2ec},
    {0x9b8d39b9d54e5538, 0xa2a817a2a3cc3f1f}, {0x9bf93118f3aa4cc1, 0x46ac2629b8815747},
    {0x9c6573682ec32c2d, 0x4e586cdf686429df}, {0x9cd200db8a0774ca, 0xcb406e3ad9773804},
    {0x9d3ed9a72cffb750, 0xde494cf050e99b0b}, {0x9dabfdff6367a2a9, 0x8cdc4dffe30eb47c},
    {0x9e196e189d472420, 0x00f9145ac79bbaf0}, {0x9e872a276f0b98ff, 0x46846142638811ba},
    {0x9ef5326091a111ad, 0xa0911f09ebb9fdd1}, {0x9f6386f8e28ba650, 0x99c84736435e6432},
    {0x9fd228256400dd05, 0xfb80d520c197dc61}, {0xa041161b3d0121bd, 0xdf8b6f4d0484a2c7},
    {0xa0b0510fb9714fc2, 0x192dc79edb0fd9a9}, {0xa11fd9384a344cf7, 0x3a47e99d64571a93},
    {0xa18faeca8544b6e3, 0x8221ca08667640f1}, {0xa1ffd1fc25cea188, 0x0be9704c0029ada6},
    {0xa27043030c496818, 0x9b7a04ef80cfdea8}, {0xa2e102153e918f9e, 0x6f99f41381c73d2e},
    {0xa3520f68e802bb92, 0x897a2c914ecbefa0}, {0xa3c36b345991b47b, 0xe1e25775199c692a},
    {0xa43515ae09e6809e, 0x0d1db4831781e1ef}, {0xa4a70f0c95768ec4, 0xd76a1b661607d701},
    {0xa5195786be9ef339, 0x6c5e7a37cac3230f}, {0xa58bef536dbeb6ed, 0xa4780d7681030488},
    {0xa5fed6a9b15138ea, 0x1cbd7f621710701b}, {0xa6720dc0be08a20b, 0xc52d2157ab991a23},
    {0xa6e594cfeee86b1d, 0x9b778d4f06624259}, {0xa7596c0ec55ff55b, 0x505a3450b5b8623c},
    {0xa7cd93b4e9653569, 0x9ec5b4d5039f72af}, {0xa8420bfa298f70d1, 0x24da4dba32f60bd9},
    {0xa8b6d5167b320e08, 0x97a96426c110c874}, {0xa92bef41fa77771b, 0x3395e0808475ed17},
    {0xa9a15ab4ea7c0ef8, 0x541e24ec3531fa73}, {0xaa1717a7b5693979, 0x26d192d5f7dddb31},
    {0xaa8d2652ec907629, 0x76310121a6533932}, {0xab0386ef48868de0, 0x923d2e22820c8895},
    {0xab7a39b5a93ed337, 0x658023b2759e0079}, {0xabf13edf162675e8, 0xce6eb508c771633b},
    {0xac6896a4be3fe929, 0x5e15b9a1de79764a}, {0xace0413ff83e5d03, 0xa62373033e27431e},
    {0xad583eea42a14ac6, 0x4980a8c8f59a2ec4}, {0xadd08fdd43d01491, 0x0bd67b983cca3b70},
    {0xae493452ca35b80e, 0x258dc0b4c35101ec}, {0xaec22c84cc5c9465, 0x2b0ae97537a936e8},
    {0xaf3b78ad690a4374, 0xdf26101ccbb35033}, {0xafb51906e75b8661, 0x5221c32306e4386a},
    {0xb02f0dcbb6e04583, 0xb7ac9524371d9a75}, {0xb0a957366fb7a3c9, 0x67c9570984dea5c3},
    {0xb123f581d2ac258f, 0x87d037e96d215d8e}, {0xb19ee8e8c94feb08, 0xe217d72c9cab9711},
    {0xb21a31a66618fe3b, 0x7c38a6276cd27208}, {0xb295cff5e47db4a3, 0x8546cb183ee9fed3},
    {0xb311c412a9112489, 0x3ecf14dc798a519c}, {0xb38e0e38419fae17, 0x8cda7939ecc7d67a},
    {0xb40aaea2654b9840, 0xe2b913dcf9938360}, {0xb487a58cf4a9c180, 0x4bd9aeb445c9c1c5},
    {0xb504f333f9de6484, 0x597d89b3754abe9f}, {0xb58297d3a8b9f0d1, 0xc7a964d4e87196bc},
    {0xb60093a85ed5f76b, 0xb54cc007a799fef6}, {0xb67ee6eea3b22b8f, 0x5536de2e611e77f3},
    {0xb6fd91e328d17791, 0x07165f0ddd541a5a}, {0xb77c94c2c9d725e8, 0xd16c3ca6e9bcae4a},
    {0xb7fbefca8ca41e7c, 0x3f0da79f109dffce}, {0xb87ba337a1743833, 0xac89a8b54cbd898d},
    {0xb8fbaf4762fb9ee9, 0x1b879778566b65a2}, {0xb97c143756844dbe, 0xabfa653a71b9dc81},
    {0xb9fcd2452c0b9dea, 0xe4d27345588c1571}, {0xba7de9aebe5fea08, 0xffac314dc38da102},
    {0xbaff5ab2133e45fb, 0x74d519d24593838c}, {0xbb81258d5b704b6f, 0x0ee2d228feff0a32},
    {0xbc034a7ef2e9fb0c, 0xd7014042c595d95f}, {0xbc85c9c560e7b269, 0x350c555ba7bde9df},
    {0xbd08a39f580c36be, 0xa8811fb66d0faf7a}, {0xbd8bd84bb67ed482, 0x894f72e46efb3f23},
    {0xbe0f6809860993e2, 0x499a22c9bab1596e}, {0xbe935317fc378237, 0xbb7f6e57167312d1},
    {0xbf1799b67a731082, 0xe815d0abcbf0b851}, {0xbf9c3c248e2486f8, 0x0ee306cee52467c3},
    {0xc0213aa1f0d08db0, 0x6f33b24d1aa75383}, {0xc0a6956e8836ca8c, 0x86e1a2a3a9ae34a7},
    {0xc12c4cca66709456, 0x7c457d59a50087b5}, {0xc1b260f5ca0fbb33, 0x73463be57aa79440},
    {0xc238d2311e3d6672, 0x97b5cbe3204a9b88}, {0xc2bfa0bcfad907c8, 0xb16e0e9bd260d2c7},
    {0xc346ccda24976407, 0x20ec856128b83a42}, {0xc3ce56c98d21b15d, 0x2d7d2db47bcd0d31},
    {0xc4563ecc5334cb32, 0x985e6f96a74eb094}, {0xc4de8523c2c07baa, 0x72a88ea405500139},
    {0xc5672a115506dadd, 0x3e2ad0c964dd9f37}, {0xc5f02dd6b0bbc3d9, 0x6bdf88688dcf2779},
    {0xc67990b5aa245f79, 0x550e68b0e2aec255}, {0xc70352f04336c51d, 0xd6b206c9a348e8b1},
    {0xc78d74c8abb9b15c, 0xc13a2e3976c0277e}, {0xc817f681416452b2, 0x5950bfc7fa4cd576},
    {0xc8a2d85c8ffe2c45, 0x30da34fb5b8700e1}, {0xc92e1a9d517f0ecb, 0xaa059c6248097ed9},
    {0xc9b9bd866e2f27a2, 0x80e1f92a0511697e}, {0xca45c15afcc72623, 0xc298682d266ad65f},
    {0xcad2265e4290774d, 0xa41b4ad07e37be3f}, {0xcb5eecd3b38597c8, 0xb4d301cc6ed4e242},
    {0xcbec14fef2727c5c, 0xf4907c8f45ebf6dd}, {0xcc799f23d11510e5, 0x5ed51263c7641a28},
    {0xcd078b86503dcdd1, 0x884dc62339bdf58d}, {0xcd95da6a9ff06444, 0xf63641255d03ecfd},
    {0xce248c151f8480e3, 0xe235838f95f2c6ed}, {0xceb3a0ca5dc6a55d, 0x282b844fb99d5cc9},
    {0xcf4318cf191918c1, 0x2653c7326370087d}, {0xcfd2f4683f94eeb5, 0x631550e053253c3a},
    {0xd06333daef2b2594, 0xd6d45c6559a4d502}, {0xd0f3d76c75c5db8c, 0xc31dd17ce1cdbf98},
    {0xd184df6251699ac6, 0x0b8fbb86d56aa3fd}, {0xd2164c023056bcab, 0x0ff4ec09dbf148b1},
    {0xd2a81d91f12ae45a, 0x12248e57c3de4028}, {0xd33a5457a3029054, 0x3d58c19c0d98dc35},
    {0xd3ccf099859ac379, 0x6fd958ac78d4c3cb}, {0xd45ff29e0972c560, 0xf309a8bd4ae80f87},
    {0xd4f35aabcfedfa1f, 0x5921deffa6262c5b}, {0xd5872909ab75d189, 0xc31dae94544ca179},
    {0xd61b5dfe9f9bce06, 0xdcb3518932fe39f2}, {0xd6aff9d1e13ba2fd, 0xe776d6371c9672d5},
    {0xd744fccad69d6af4, 0x39a68bb9902d3fde}, {0xd7da67311797f569, 0xa07e19d426692969},
    {0xd870394c6db32c84, 0x21566fe37b65072f}, {0xd9067364d44a929b, 0xa04940ead973be13},
    {0xd99d15c278afd7b5, 0xfe873deca3e12bac}, {0xda3420adba4d8704, 0x4e10b1041b7ec1ac},
    {0xdacb946f2ac9cc71, 0xc40888b2439e38b9}, {0xdb63714f8e295255, 0x1e6a5107edc5e87c},
    {0xdbfbb797daf23755, 0x3d840d5a9e29aa64}, {0xdc9467913a4f1c91, 0xbd35669347454448},
    {0xdd2d818508324c20, 0x659e357ada3f94b9}, {0xddc705bcd378f7f0, 0x56971b4b4efd6e4b},
    {0xde60f4825e0e9123, 0xdd07a2d9e8466859}, {0xdefb4e1f9d1037f1, 0xecee4f8ad256c9ab},
    {0xdf9612deb8f04420, 0x46b8128c71a24fd0}, {0xe031430a0d99e627, 0x5a55e0435cbd2054},
    {0xe0ccdeec2a94e111, 0x065895048dd333ca}, {0xe168e6cfd3295d23, 0x5d3d06eb451d4a1e},
    {0xe2055afffe83d368, 0xa6fc1078c14529b3}, {0xe2a23bc7d7d91225, 0xe0e49276b5e5d8d4},
    {0xe33f8972be8a5a51, 0x09bfe90795980eed}, {0xe3dd444c46499618, 0x94441daaaa6db8cf},
    {0xe47b6ca0373da88d, 0x65e24402e2216edb}, {0xe51a02ba8e26d680, 0xd412ef2f70b028a4},
    {0xe5b906e77c8348a8, 0x1e5e8f4a4edbb0ed}, {0xe658797368b3a716, 0xef83cffb7b6bc085},
    {0xe6f85aaaee1fce22, 0x7c4ac7d628df28b0}, {0xe798aadadd5b9cbe, 0xe2c8f240151d1780},
    {0xe8396a503c4bdc68, 0x791790d0ac70c7de}, {0xe8da9958464b42aa, 0xc6c43346ddb3498d},
    {0xe97c38406c4f8c56, 0xf091cc4f51012da6}, {0xea1e4756550eb27b, 0x6a77eb42c28a105f},
    {0xeac0c6e7dd24392e, 0xd02d75b3706e54fb}, {0xeb63b7431736983f, 0xd0f49502cb40362e},
    {0xec0718b64c1cbddc, 0x27ce824402fc25f6}, {0xecaaeb8ffb03ab40, 0xa5b7735ed7c986e3},
    {0xed4f301ed9942b84, 0x600d2db6a64bfb12}, {0xedf3e6b1d418a491, 0x21cdb28e8377be38},
    {0xee990f980da3025b, 0x4aef1e031851c991}, {0xef3eab20e032bc6b, 0x55ae30c8ae253e7f},
    {0xefe4b99bdcdaf5cb, 0x46561cf6948db913}, {0xf08b3b58cbe8b76a, 0x56b2151c05e270c6},
    {0xf13230a7ad094509, 0x3b0fd0bd6d3233f4}, {0xf1d999d8b7708cc1, 0x6b79c0472eac5c37},
    {0xf281773c59ffb139, 0xe8980a9cc8f47a4b}, {0xf329c9233b6bae9c, 0x0078add48cb237c0},
    {0xf3d28fde3a641a5a, 0xa4594191bc33ac54}, {0xf47bcbbe6db9fdde, 0xed6fe9f569e4c1ac},
    {0xf5257d152486cc2c, 0x7b9d0c7aed980fc3}, {0xf5cfa433e6537290, 0x65e4527c9e33781e},
    {0xf67a416c733f846d, 0x81897dca4e77a310}, {0xf7255510c4288238, 0xd1b490ead1a26392},
    {0xf7d0df730ad13bb8, 0xfe90d496d60fb6eb}, {0xf87ce0e5b2094d9b, 0xbff35cfc575603f7},
    {0xf92959bb5dd4ba74, 0x34b7e1b1c86a6357}, {0xf9d64a46eb939f35, 0x2d2e093e4110a051},
    {0xfa83b2db722a033a, 0x7c25bb14315d7fcd}, {0xfb3193cc4227c3f4, 0x6f66a72687c5c9a9},
    {0xfbdfed6ce5f09c48, 0x9da5ff395ecae2e7}, {0xfc8ec01121e447bb, 0x455d621825da76ce},
    {0xfd3e0c0cf486c174, 0x853f3a5931e0ee03}, {0xfdedd1b496a89f34, 0xc46757b38a53619b},
    {0xfe9e115c7b8f884b, 0xadd25995e79d2f09}, {0xff4ecb59511ec8a5, 0x301ba217ef18dd7c},
};

// ln 2 * 2^126 rounded to the nearest integer (an error of at most 2^-135 on ln 2 / 256
// at the scale 2^-134 used below); and 256 / ln 2 as a double.
constexpr u128 kLn2Scaled = (u128{0x2c5c85fdf473de6a} << 64) | 0xf278ece600fcbdac;
constexpr double kInvLn2Scaled = 0x1.71547652b82fep+8;

// ---------------------------------------------------------------------------
// Putting the result together.

Extended Infinity() { return FromFields({kTopBit, kMaxExponent}); }

Extended Overflow()
{
    std::feraiseexcept(FE_OVERFLOW | FE_INEXACT);
    return Infinity();
}

// The result from its rounded significand n <= 2^64 and the biased exponent e of the
// approximation's binade (e <= 0 for a subnormal result, whose n is then <= 2^63).
Extended Assemble(u128 n, int e)
{
    if (e >= 1) {
        if (n >> 64 != 0) {  // rounded up into the next binade
            n = kTopBit;
            ++e;
        }
        if (e >= kMaxExponent) {
            return Overflow();
        }
        return FromFields({static_cast<u64>(n), static_cast<std::uint16_t>(e)});
    }
    // Tiny before rounding, and never exact: underflow. A subnormal that rounds up to
    // 2^63 is the smallest normal value, whose exponent field is 1.
    std::feraiseexcept(FE_UNDERFLOW | FE_INEXACT);
    const u64 mantissa = static_cast<u64>(n);
    return FromFields({mantissa, static_cast<std::uint16_t>(mantissa >> 63)});
}

// The 128 bits of the number limbs[0..count-1] (least significant first) from bit pos
// up; bits beyond the number are 0.
u128 BitsFrom(const u64* limbs, int count, int pos)
{
    auto limb = [&](int i) { return i < count ? limbs[i] : u64{0}; };
    const int word = pos / 64;
    const int bit = pos % 64;
    u64 parts[3] = {limb(word), limb(word + 1), limb(word + 2)};
    if (bit != 0) {
        parts[0] = (parts[0] >> bit) | (parts[1] << (64 - bit));
        parts[1] = (parts[1] >> bit) | (parts[2] << (64 - bit));
    }
    return (u128{parts[1]} << 64) | parts[0];
}

// round(v) = floor((v + 2^(s-1)) / 2^s) for the number limbs[0..count-1], s >= 1;
// the caller keeps the quotient below 2^128.
u128 RoundAt(const u64* limbs, int count, int s)
{
    if (s - 1 >= 64 * count) {
        return 0;
    }
    return (BitsFrom(limbs, count, s - 1) + 1) >> 1;
}

// The rounding test on A (count limbs, top bit at 64 count - 1, biased exponent e of
// its binade) with the error bound 2^errBit: the extended value when it decides.
// The carry words let A +- err leave A's limbs.
std::optional<Extended> Decide(const std::vector<u64>& a, int e, int errBit)
{
    const int count = static_cast<int>(a.size());
    std::vector<u64> low(a), high(a);
    low.push_back(0);
    high.push_back(0);
    // low = A - 2^errBit, high = A + 2^errBit; A >= 2^(64 count - 1) > 2^errBit.
    for (int i = errBit / 64, borrow = 1; borrow != 0 && i <= count; ++i) {
        const u64 d = i == errBit / 64 ? u64{1} << (errBit % 64) : u64{1};
        borrow = low[i] < d;
        low[i] -= d;
    }
    for (int i = errBit / 64, carry = 1; carry != 0 && i <= count; ++i) {
        const u64 d = i == errBit / 64 ? u64{1} << (errBit % 64) : u64{1};
        high[i] += d;
        carry = high[i] < d;
    }
    // The 64 significand bits, or fewer for a subnormal: e <= 0 drops 1 - e more.
    const int s = 64 * count - 64 + (e >= 1 ? 0 : 1 - e);
    const u128 n = RoundAt(low.data(), count + 1, s);
    if (n != RoundAt(high.data(), count + 1, s)) {
        return std::nullopt;
    }
    return Assemble(n, e);
}

// ---------------------------------------------------------------------------
// The fast path.
//
// Reduction. k is an integer near x * 256 / ln 2, computed in double: x rounded
// toward zero to 53 bits (relative error < 2^-52), times 256 / ln 2 (relative error
// 2^-53 in the constant, 2^-53 in the product); |x * 256 / ln 2| < 2^22.5, so the
// product is within 2^-29 of the exact one and |x * 256 / ln 2 - k| <= 1/2 + 2^-29.
// Then e^x = 2^i * 2^(j/256) * e^r with k = 256 i + j, 0 <= j < 256, and
// r = x - k ln 2 / 256, |r| <= (1/2 + 2^-29) ln 2 / 256 < 2^-9.52.
//
// r is computed exactly for the rounded constant, at the scale 2^-134: x * 2^134 is
// an integer (its lowest bit is at 2^(q-63) >= 2^-128), and r * 2^134 < 2^124.5 fits in
// 128 bits, so x * 2^134 - k * kLn2Scaled may be formed modulo 2^128 whatever the size
// of the two terms. The constant's error gives |dr| <= |k| 2^-135 < 2^-112.9 (|k| < 2^22.5).
// Then r = rh 2^-72 + rl 2^-134 with the integer rh (|rh| < 2^62.5) and 0 <= rl < 2^62.
//
// e^r = 1 + r + r^2/2 + r^3 Q3, Q3 = 1/6 + r Q4, Q4 = sum over n >= 4 of r^(n-4)/n!,
// summed at the scale 2^-127 (E below, in [2^126.99, 2^127.01)). Every error below is
// absolute, on a value near 1, with |r| < 2^-9.52, r^2 < 2^-19.04, r^3 < 2^-28.56:
// - r: floor of r * 2^127: < 2^-127.
// - r^2/2 = rh^2 2^-145 + rh rl 2^-206 + rl^2 2^-269: the first two floored at 2^-127
//   (< 2^-126 together), the third left out (< 2^-145).
// - Q4 to n = 8, in double by Horner's rule; the terms left out, n >= 9, add less than
//   r^9/9! * 1.001 < 2^-104.3 to e^r. The double evaluation: the coefficients within
//   half an ulp, 1/24 within 2^-58; the last addition's rounding 2^-58 (the sum is
//   near 1/24); the argument rd = rh 2^-72 rounded to 53 bits, within 2^-62.4 of r,
//   moves Q4 by 2^-69; the inner operations 2^-68 at most. |dQ4| < 2^-56.8; taken as
//   an integer at 2^-67 (truncated, 2^-67 more).
// - Q3 at the scale 2^-66: 1/6 rounded (2^-67), plus rh * Q4 floored (2^-66), plus
//   r |dQ4| (2^-66.3); |dQ3| < 2^-64.8, and r^3 |dQ3| < 2^-93.4.
// - r^3 from rh alone: s = floor(rh^2 2^-62) at 2^-82 (error 2^-82), t3 = floor(s rh
//   2^-64) at 2^-90 (error 2^-90); rh 2^-72 is within 2^-72 of r, which moves r^3 by
//   3 r^2 2^-72 < 2^-89.5. With |r| < 2^-9.52 and Q3 < 0.1673 the three errors of
//   r^3 Q3 are < 2^-92.1, 2^-94.1 and 2^-92.6; the product floored at 2^-127.
// Altogether |E 2^-127 - e^r| < 2^-90.86 (the sum of the above, dominated by the r^3
// term), and with dr, < 2^-90.85; relative to e^r >= 0.9986: < 2^-90.84.
//
// The product. 2^(j/256) from the table within 2^-128 (relative, it is >= 1).
// P = floor(E T 2^-128) with the low-by-low product left out and the two cross
// products floored: < 3 units of P, which is >= 2^125.99. Relative error of P against
// 2^(j/256) e^r: < 2^-90.84 + 2^-128 + 3 2^-125.99 < 2^-90.83. Shifted to its top bit
// at 127 (P < 2^128), the error is < 2^128 2^-90.83 = 2^37.17 units: the test below
// uses err = 2^38. It fails where A lies within 2^38 of a midpoint of the 64-bit
// grid, 2^-25 of a significand's last unit: about one argument in 2^25.

constexpr int kFastErrorBit = 38;

// Coefficients of Q4: 1/24, 1/120, 1/720, 1/5040, 1/40320 rounded to double.
constexpr double kC4 = 0x1.5555555555555p-5;
constexpr double kC5 = 0x1.1111111111111p-7;
constexpr double kC6 = 0x1.6c16c16c16c17p-10;
constexpr double kC7 = 0x1.a01a01a01a01ap-13;
constexpr double kC8 = 0x1.a01a01a01a01ap-16;
constexpr u64 kSixth = 0xaaaaaaaaaaaaaaab;  // 2^66 / 6 rounded

// high 128 bits of a * b, less the low-by-low product and the cross products' fractions
u128 MultiplyHigh(u128 a, u128 b)
{
    const u64 ah = static_cast<u64>(a >> 64), al = static_cast<u64>(a);
    const u64 bh = static_cast<u64>(b >> 64), bl = static_cast<u64>(b);
    return u128{ah} * bh + ((u128{ah} * bl) >> 64) + ((u128{al} * bh) >> 64);
}

// The fast path on the fields of x, 2^-65 <= |x| < 2^14 (a mantissa with its top bit).
std::optional<Extended> Fast(const ExtendedFields& f)
{
    const int q = f.Exponent() - kBias;  // |x| in [2^q, 2^(q+1)), -65 <= q <= 13
    const bool negative = (f.SignExponent >> 15) != 0;
    // x as a double, truncated to 53 bits: q + 1023 is a normal double exponent.
    const double xd = std::bit_cast<double>((u64{negative} << 63) | (static_cast<u64>(q + 1023) << 52) |
                                            ((f.Mantissa << 1) >> 12));
    // k = the nearest integer to t = x * 256 / ln 2, |t| < 2^23: adding 1.5 * 2^52
    // leaves it in the low bits of the sum.
    const double shifted = xd * kInvLn2Scaled + 0x1.8p52;
    const auto k = static_cast<std::int64_t>(shifted - 0x1.8p52);
    u128 x134 = u128{f.Mantissa} << (q - 63 + 134);  // x * 2^134, shift 6..84, modulo 2^128
    if (negative) {
        x134 = -x134;
    }
    const auto r = static_cast<i128>(x134 - static_cast<u128>(static_cast<i128>(k)) * kLn2Scaled);
    const auto rh = static_cast<std::int64_t>(r >> 62);
    const u64 rl = static_cast<u64>(r) & ((u64{1} << 62) - 1);

    // Q4 in double, then Q3 at 2^-66.
    const double rd = static_cast<double>(rh) * 0x1p-72;
    const double q4 = kC4 + rd * (kC5 + rd * (kC6 + rd * (kC7 + rd * kC8)));
    const auto q4i = static_cast<std::int64_t>(q4 * 0x1p67);
    const u64 q3 = kSixth + static_cast<u64>(static_cast<std::int64_t>((i128{rh} * q4i) >> 73));

    const u128 rh2 = static_cast<u128>(i128{rh} * rh);                                  // r^2 at 2^-144
    const auto r3 = static_cast<std::int64_t>((i128{static_cast<std::int64_t>(rh2 >> 62)} * rh) >> 64);  // 2^-90
    const i128 cube = (i128{r3} * i128{q3}) >> 29;                                       // r^3 Q3 at 2^-127
    const i128 square = static_cast<i128>(rh2 >> 18) + ((i128{rh} * i128{rl}) >> 79);  // r^2/2 at 2^-127
    const u128 e = kOne127 + static_cast<u128>((r >> 7) + square + cube);

    const int j = static_cast<int>(k & 255);
    const int i = static_cast<int>(k >> 8);  // floor: k = 256 i + j
    const u128 t = (u128{kTwoToJ[j][0]} << 64) | kTwoToJ[j][1];
    u128 p = MultiplyHigh(e, t);  // e^x / 2^i at 2^-126, in [2^125.99, 2^127.01)
    const int zeros = std::countl_zero(static_cast<u64>(p >> 64));
    p <<= zeros;
    // Top bit at 127: e^x in [2^(i + 1 - zeros), 2^(i + 2 - zeros)).
    const int biased = i + 1 - zeros + kBias;
    if (biased >= 1 && biased < kMaxExponent - 1) {
        // The common case, inline: a normal result, the 64-bit grid.
        constexpr u64 kHalf = kTopBit;
        constexpr u64 kErr = u64{1} << kFastErrorBit;
        const u64 low = static_cast<u64>(p);
        if (low - (kHalf - kErr) <= 2 * kErr) {
            return std::nullopt;  // within err of the midpoint
        }
        u128 n = (p >> 64) + (low > kHalf);
        return Assemble(n, biased);
    }
    return Decide({static_cast<u64>(p), static_cast<u64>(p >> 64)}, biased, kFastErrorBit);
}

// ---------------------------------------------------------------------------
// The exact path: Ziv's strategy on multi-word integers.
//
// At a precision of n words (n = 4, 8, 16, ...), with F = 64 n - 2 fraction bits:
// 1. y = x / 2^h with h = max(0, q + 11), so |y| < 2^-10 and h <= 24. y is exact at
//    2^-F: its lowest bit lies at 2^(q-63-h) >= 2^-128 when h = 0 and at 2^-74 otherwise.
// 2. e^y = 1 + sum y^n/n!, term by term, t_n = floor(floor(t_(n-1) |y|) / n) at 2^-F,
//    until a term is 0. Each floored term is within e_n <= e_(n-1) 2^-10 + 2 < 2.01
//    units of the exact one; a zero term ends a tail of less than 2.01 * 1.001 units;
//    there are at most F/10 + 2 terms. The sum S is within 2.01 (F/10 + 4) < 16 n
//    units of e^y * 2^F, relative 16 n 2^-F / (1 - 2^-10) < 65 n 2^-64n.
// 3. Shifted to a top bit at 64 n - 1 and squared h times, each square floored to n
//    words: a relative error u < 2^(1 - 64 n) per square. With D = d + u, where d is
//    the relative error so far, a square gives d' <= (1 + d)^2 (1 + u) - 1, so
//    D' <= 2 D (1 + D) while D is small: after h <= 24 squares d < 2^(h + 0.01) D_0,
//    and D_0 < (65 n + 2) 2^-64n.
// So |A - e^x| < 2^(h + 1 + c) units of A (top bit at 64 n - 1), where
// c = bit_width(65 n + 2): the error bound of the rounding test. It leaves a margin of
// 64 n - 64 - (h + 1 + c) bits, 155 and more at the first precision, and every further
// step doubles n; the loop ends since V is never a tie.

using Limbs = std::vector<u64>;

bool IsZero(const Limbs& a)
{
    for (const u64 w : a) {
        if (w != 0) {
            return false;
        }
    }
    return true;
}

// The full product of a and b (2 n words).
Limbs Product(const Limbs& a, const Limbs& b)
{
    const std::size_t n = a.size();
    Limbs p(2 * n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        u64 carry = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const u128 t = u128{a[i]} * b[j] + p[i + j] + carry;
            p[i + j] = static_cast<u64>(t);
            carry = static_cast<u64>(t >> 64);
        }
        p[i + n] = carry;
    }
    return p;
}

// floor(v / 2^bits) cut to n words.
Limbs ShiftDown(const Limbs& v, int bits, std::size_t n)
{
    Limbs r(n);
    for (std::size_t i = 0; i < n; ++i) {
        const u128 w = BitsFrom(v.data(), static_cast<int>(v.size()), bits + 64 * static_cast<int>(i));
        r[i] = static_cast<u64>(w);
    }
    return r;
}

void DivideBySmall(Limbs& a, u64 d)
{
    u64 remainder = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const u128 t = (u128{remainder} << 64) | a[i];
        a[i] = static_cast<u64>(t / d);
        remainder = static_cast<u64>(t % d);
    }
}

void Add(Limbs& a, const Limbs& b)
{
    u64 carry = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const u128 t = u128{a[i]} + b[i] + carry;
        a[i] = static_cast<u64>(t);
        carry = static_cast<u64>(t >> 64);
    }
}

void Subtract(Limbs& a, const Limbs& b)
{
    u64 borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const u128 t = u128{a[i]} - b[i] - borrow;
        a[i] = static_cast<u64>(t);
        borrow = static_cast<u64>(t >> 64) != 0;
    }
}

int TopBit(const Limbs& a)
{
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != 0) {
            return 64 * static_cast<int>(i) + 63 - std::countl_zero(a[i]);
        }
    }
    return -1;
}

// A normalised to its top bit at 64 n - 1 (the value scaled by 2^(exponent) moves
// with it): v given with more words is cut, floored.
Limbs Normalised(const Limbs& v, std::size_t n, int& exponent)
{
    const int shift = TopBit(v) - (64 * static_cast<int>(n) - 1);  // may be negative
    exponent += shift;
    if (shift >= 0) {
        return ShiftDown(v, shift, n);
    }
    Limbs r(n, 0);
    for (int bit = 0; bit <= TopBit(v); ++bit) {  // small left shifts only (1 or 2 bits)
        if ((v[bit / 64] >> (bit % 64)) & 1) {
            r[(bit - shift) / 64] |= u64{1} << ((bit - shift) % 64);
        }
    }
    return r;
}

std::optional<Extended> ExactAt(const ExtendedFields& f, int n)
{
    const int q = f.Exponent() - kBias;
    const bool negative = (f.SignExponent >> 15) != 0;
    const int words = n;
    const int fraction = 64 * words - 2;
    const int h = q + 11 > 0 ? q + 11 : 0;

    // |y| * 2^F = m * 2^(q - 63 - h + F), a shift of at least 0.
    Limbs y(words, 0);
    const int shift = q - 63 - h + fraction;
    y[shift / 64] = f.Mantissa << (shift % 64);
    if (shift % 64 != 0 && shift / 64 + 1 < words) {
        y[shift / 64 + 1] = f.Mantissa >> (64 - shift % 64);
    }
    Limbs one(words, 0);
    one[fraction / 64] = u64{1} << (fraction % 64);

    Limbs sum = one;
    Limbs term = one;
    for (u64 k = 1;; ++k) {
        term = ShiftDown(Product(term, y), fraction, words);
        DivideBySmall(term, k);
        if (IsZero(term)) {
            break;
        }
        if (negative && k % 2 == 1) {
            Subtract(sum, term);
        } else {
            Add(sum, term);
        }
    }
    int exponent = -fraction;  // e^y = sum * 2^exponent
    Limbs a = Normalised(sum, words, exponent);
    for (int i = 0; i < h; ++i) {
        exponent *= 2;
        a = Normalised(Product(a, a), words, exponent);
    }
    const int c = std::bit_width(static_cast<unsigned>(65 * words + 2));
    const int biased = exponent + 64 * words - 1 + kBias;
    if (biased >= kMaxExponent) {
        return Overflow();  // at least 2^16384 / (1 + 2^-150): above the threshold
    }
    return Decide(a, biased, h + 1 + c);
}

Extended Exact(const ExtendedFields& f)
{
    for (int words = 4;; words *= 2) {
        if (const auto result = ExactAt(f, words)) {
            return *result;
        }
    }
}

// ---------------------------------------------------------------------------

bool InCore(const ExtendedFields& f)
{
    return f.Exponent() >= kCoreLow && f.Exponent() < kCoreHigh && (f.Mantissa & kTopBit) != 0;
}

// The arguments outside the main paths.
Extended Edge(const ExtendedFields& f)
{
    const bool negative = (f.SignExponent >> 15) != 0;
    const bool explicitOne = (f.Mantissa & kTopBit) != 0;
    const int e = f.Exponent();
    if (e == kMaxExponent) {
        if (explicitOne && (f.Mantissa << 1) == 0) {
            return negative ? FromFields({0, 0}) : Infinity();
        }
        const bool quiet = explicitOne && (f.Mantissa & (kTopBit >> 1)) != 0;
        if (!quiet) {
            std::feraiseexcept(FE_INVALID);  // signalling, or no valid encoding
        }
        return FromFields({explicitOne ? f.Mantissa | (kTopBit >> 1) : 0xc000000000000000, f.SignExponent});
    }
    if (e != 0 && !explicitOne) {  // an unnormal: the x87 refuses it
        std::feraiseexcept(FE_INVALID);
        return FromFields({0xc000000000000000, 0xffff});
    }
    if (e < kCoreLow) {
        // |x| < 2^-65: e^x lies within 2^-64 - 2^-128 above 1 or 2^-65 below, on 1's side
        // of both midpoints around 1; 0 and subnormals included.
        return FromFields({kTopBit, kBias});
    }
    // |x| >= 2^14: far beyond either edge.
    if (negative) {
        std::feraiseexcept(FE_UNDERFLOW | FE_INEXACT);
        return FromFields({0, 0});
    }
    return Overflow();
}

}  // namespace

Extended Exp(Extended x)
{
    const ExtendedFields f = FieldsOf(x);
    if (!InCore(f)) {
        return Edge(f);
    }
    if (const auto result = Fast(f)) {
        return *result;
    }
    return Exact(f);
}

namespace detail {

std::optional<Extended> FastExp(Extended x) { return Fast(FieldsOf(x)); }

Extended ExactExp(Extended x) { return Exact(FieldsOf(x)); }

}  // namespace detail

}  // namespace network
